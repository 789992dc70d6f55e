#pragma once
// What the two window programs do first on Windows: they take no arguments,
// and having no console to print on, they tell a wrong start in a message
// box. Then the common controls are set up for the message boxes' look.
#include <string>

namespace win32start {

// -1 when the command line holds no argument (the program goes on), else the
// exit status after telling the user: 0 for "--help" or "/?", 2 for anything
// else.
int CheckNoArguments(const wchar_t* program);

void SetUpCommonControls();

// Tells the user why the program cannot go on, in a message box with the
// error icon.
void ReportError(const wchar_t* program, const std::wstring& text);

// A window program started from a console prints there: stdout and stderr
// go to the parent's console when they are not redirected already.
void UseParentConsole();

}  // namespace win32start
