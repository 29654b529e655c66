#include "cli/CommandLine.h"
#include "platform/Catalog.h"
#include "platform/Console.h"

#include <iostream>

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    useLanguage(userLanguage());
    return runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                          isTerminal(StandardStream::Error));
}
