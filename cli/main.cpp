#include "cli/CommandLine.h"
#include "platform/Catalog.h"
#include "platform/Console.h"
#include "platform/FileSizeLimit.h"
#include "platform/Language.h"

#include <iostream>
#include <new>

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    useLanguage(userLanguage());
    failWritesPastTheFileSizeLimit();
    try {
        return runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                              isTerminal(StandardStream::Error));
    } catch (const std::bad_alloc&) {
        // A list larger than memory, or a limit set on it: a message, not an abort.
        std::cerr << "kandrel-cli: " << userText("メモリが不足しています") << '\n';
        return 1;
    }
}
