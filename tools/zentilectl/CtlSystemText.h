#pragma once
#include <string>

// The few lines of the tool that depend on the operating system: where COM
// port N lives, what to do about a refused permission, and what doctor looks
// at besides the ports. The defaults are the Linux tool's, which is also what
// the tool says when it is run without a system (the unit tests); the Windows
// doctor system replaces them.
class CtlSystemText {
public:
    virtual ~CtlSystemText() = default;

    // The usage lines that say which device COM port N is.
    virtual std::string PortNamingHelp() const
    {
        return "COM port N is $ZENTILE_COM_DIR/COM<N> when ZENTILE_COM_DIR is set,\n"
               "otherwise /dev/ttyUSB<N-1>.\n";
    }
    // What to do when a port refused the user (no line break); empty for
    // nothing to say.
    virtual std::string PermissionHint() const
    {
        return "add yourself to the 'dialout' group (sudo usermod -aG dialout $USER), then log in again";
    }
    // What doctor does, below its usage line.
    virtual std::string DoctorHelp() const
    {
        return "Probes COM1 to COM14 (at most 2 s per answer) and says for each: box, missing,\n"
               "no-permission, busy, not-a-tty, silent or error, with the reason; and whether ModemManager\n"
               "runs and a udev rule keeps it away from the boxes' bridges. Exit 0 when a box answered.\n";
    }
    // False where there is no ModemManager that could probe the bridges:
    // doctor then says nothing about it.
    virtual bool HasModemManager() const { return true; }
};
