// save-then-signal FILE SIGNAL: starts a save of FILE and is ended by SIGNAL before the save
// is put in place, as by Ctrl-C, a kill or a closed terminal.
#include "platform/FileSaver.h"

#include <csignal>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 3)
        return 2;
    FileSaver saver(argv[1]);
    saver.write("half a list");
    std::raise(std::stoi(argv[2]));
    saver.commit();
    return 0;
}
