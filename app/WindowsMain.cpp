// Windows entry point: being written.
int placeholder_app;
