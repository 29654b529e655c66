/*
 * Turns what a transfer recorded into lines for the user, and judges whether it went well. The
 * fields that are set decide which sentences appear: a transfer cut short opens with how it
 * stopped, and the counts close the text. Names that the written list could not hold are kept out
 * of that text and told one by one through listLines(). Nothing here changes the report.
 */
#include "list/TransferReport.h"

#include "list/Measures.h"
#include "platform/Catalog.h"
#include "platform/FailureText.h"

std::string transferFailureText(const TransferFailure& failure) {
    const std::string cause = failureText(failure.failure);
    if (!failure.deviceMayBeFull)
        return cause;
    return userText("%1 (転送先がいっぱいなのかもしれません)", {cause});
}

std::string leftoversNotRemovedText(int count) {
    return userText("止められたコピーが残した一時ファイルを %1 個消せませんでした",
                    {std::to_string(count)});
}

namespace {

// Without folderLost the stop was one asked for, and needs no cause. Otherwise the text is built
// from the inside out: the cause, then the last copy's name around it when there is one, then the
// sentence about the stop.
std::string stoppedLine(const TransferReport& report) {
    if (!report.folderLost)
        return userText("転送を中止しました。");
    std::string cause = failureText(*report.folderLost);
    if (!report.lostAfter.empty())
        cause = userText("%1 (%2 をコピーした後でなくなりました)", {cause, report.lostAfter});
    return userText("転送を中止しました: %1", {cause});
}

// Every file of the list is in one count: those a lost folder or a stop left too.
std::string countsLine(const TransferReport& report) {
    const std::string copied = std::to_string(report.copied);
    const std::string there = std::to_string(report.alreadyThere);
    const std::string failed = std::to_string(report.failures.size());
    // The fourth count appears only when files were left untried: 5 copied, 2 there, 1 failed and
    // 2 left gives all four, while 0 left gives the first three.
    if (report.left == 0)
        return userText("%1 個をコピー、%2 個は既にあり、%3 個は失敗しました",
                        {copied, there, failed});
    return userText("%1 個をコピー、%2 個は既にあり、%3 個は失敗し、%4 個はコピーしていません",
                    {copied, there, failed, std::to_string(report.left)});
}

} // namespace

// `left` is not looked at, so a transfer stopped on request can still succeed, while a lost folder
// cannot. No list at all is fine; one that failed or lacks names is not.
bool TransferReport::succeeded() const {
    return !folderNotOpened && !declined && failures.empty() && !folderLost && !writeOutFailure &&
           (!list || (list->error.empty() && list->leftOut.empty()));
}

std::vector<std::string> TransferReport::lines() const {
    if (folderNotOpened)
        return {folder + ": " + failureText(*folderNotOpened)};
    if (declined)
        return {};
    std::vector<std::string> lines;
    // Both are tested because the folder may be found gone after the last copy, when no file is
    // left.
    if (folderLost || left > 0)
        lines.push_back(stoppedLine(*this));
    if (leftoversRemoved > 0)
        lines.push_back(userText("止められたコピーが残した一時ファイルを %1 個消しました",
                                 {std::to_string(leftoversRemoved)}));
    if (leftoversNotRemoved > 0)
        lines.push_back(leftoversNotRemovedText(leftoversNotRemoved));
    if (list && !list->error.empty())
        lines.push_back(list->error);
    // Converted before dividing, so that 1500 ms gives 1.5 s and not 1.
    const double seconds = static_cast<double>(duration.count()) / 1000;
    lines.push_back(
        userText("%1 を %2 でコピーしました。", {sizeText(bytesCopied), timeText(seconds)}));
    // Only then may a stick be pulled out.
    if (writeOutFailure)
        lines.push_back(
            userText("転送先へ書き込みきれませんでした: %1", {failureText(*writeOutFailure)}));
    else if (writeOutNotPassedOn)
        lines.push_back(userText("ファイルシステム %1 はデバイスへの書き込みを確かめられません。"
                                 "取り外す前にアンマウントしてください",
                                 {*writeOutNotPassedOn}));
    else if (!folderLost)
        lines.push_back(userText("転送先への書き込みは終わっています。"));
    // With 7 the same and 0 not, the short form is used; with 7 and 1, both counts are told.
    // Without a read-back neither line appears.
    if (readBack && readBack->notSame == 0)
        lines.push_back(userText("読み戻して確かめました: %1 個すべて同じです",
                                 {std::to_string(readBack->same)}));
    else if (readBack)
        lines.push_back(
            userText("読み戻して確かめました: %1 個は同じ、%2 個は違うか読めませんでした",
                     {std::to_string(readBack->same), std::to_string(readBack->notSame)}));
    // Last, where scripts look for it.
    lines.push_back(countsLine(*this));
    return lines;
}

std::vector<FileLine> TransferReport::listLines() const {
    std::vector<FileLine> lines;
    if (!list)
        return lines;
    // Each line is filed under the name left out, with the list's own name inside the text. A list
    // that could not be written has its error told by lines().
    for (const LeftOutName& name : list->leftOut)
        lines.push_back({name.name, userText("%1 には書き込みませんでした: %2",
                                             {list->name, leftOutCause(name.reason)})});
    return lines;
}
