#pragma once
// What the two window programs do first on Linux: they take no arguments but
// "--help".
namespace posixstart {

// -1 when the command line holds no argument (the program goes on), else the
// exit status after telling the user: 0 with the usage on stdout for "--help"
// alone, 2 with the first argument and the usage on stderr for anything else.
int CheckNoArguments(int argc, char** argv, const char* program, const char* usage);

}  // namespace posixstart
