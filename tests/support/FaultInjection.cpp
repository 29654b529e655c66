/*
 * Runs programs under the fault shim, which is steered through environment variables alone. Both
 * entry points build the same settings from the fault and the watched paths. The waiting one adds
 * a log file and turns it into the list of calls after the program ends; the other hands back the
 * running process.
 */
#include "support/FaultInjection.h"

#include "support/Process.h"
#include "support/TempFolder.h"

#include <sstream>

namespace {

// Joins with colons and none in front: /a and /b give /a:/b.
std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += (text.empty() ? "" : ":") + path;
    return text;
}

// Each log entry is a number and a name; the number is read only to step over it.
std::vector<std::string> callsIn(const std::string& log) {
    std::vector<std::string> calls;
    std::istringstream lines(readBytes(log));
    int number = 0;
    std::string name;
    while (lines >> number >> name)
        calls.push_back(name);
    return calls;
}

ProcessOptions faultOptions(const std::vector<std::string>& watched, const Fault& fault) {
    ProcessOptions options;
    options.environment = {
        "LD_PRELOAD=" KANDREL_FAULT_SHIM,
        // A sanitized program wants its runtime first; the shim only wraps the C library.
        "ASAN_OPTIONS=verify_asan_link_order=0",
        "KANDREL_FAULT_PATHS=" + joined(watched),
        "KANDREL_FAULT_LOG",
        "KANDREL_FAULT_CALL=" + std::to_string(fault.call),
        "KANDREL_FAULT_ERRNO=" + std::to_string(fault.error),
        "KANDREL_FAULT_SIGNAL=" + std::to_string(fault.signal),
        fault.unnamedFiles ? "KANDREL_FAULT_NO_TMPFILE" : "KANDREL_FAULT_NO_TMPFILE=1",
        fault.corruptReads ? "KANDREL_FAULT_CORRUPT_READS=1" : "KANDREL_FAULT_CORRUPT_READS",
    };
    options.captureOutput = false;
    return options;
}

} // namespace

FaultRun runWithFault(const std::vector<std::string>& command,
                      const std::vector<std::string>& watched, const Fault& fault) {
    // The log folder must outlive the program and the reading of the log: the return value is
    // built before the folder goes.
    TempFolder logFolder;
    const std::string log = logFolder / "calls";
    ProcessOptions options = faultOptions(watched, fault);
    options.environment.push_back("KANDREL_FAULT_LOG=" + log);
    const ProcessEnd end = runProcess(command, options);
    return {end.exitStatus, end.signal, end.error, callsIn(log)};
}

Process startWithFault(const std::vector<std::string>& command,
                       const std::vector<std::string>& watched, const Fault& fault) {
    return Process::start(command, faultOptions(watched, fault));
}
