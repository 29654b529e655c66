// save-then-ctrl-c FILE: starts a save of FILE and is ended by Ctrl-C before the save is put
// in place. It takes a console of its own, so that the Ctrl-C reaches it alone. Exits with
// 3 when no console can be had, and with 1 when the Ctrl-C did not end it.
#include "platform/FileSaver.h"

#include <windows.h>

int main(int argc, char* argv[]) {
    if (argc != 2)
        return 2;
    ::FreeConsole();
    if (!::AllocConsole())
        return 3;
    FileSaver saver(argv[1]);
    saver.write("half a list");
    ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    // The handler runs on a thread of its own and ends the process meanwhile.
    ::Sleep(10000);
    saver.commit();
    return 1;
}
