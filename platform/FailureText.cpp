/*
 * Maps the cause of a failed copy to a fixed message passed through userText, and turns to
 * osErrorText with the OS's code when the cause is Other.
 */
#include "platform/FailureText.h"

#include "platform/Catalog.h"

// The switch has no default, so a compiler that warns of unhandled enumerators points out a new
// CopyCause without a text here. A named cause decides the text alone: DiskFull reads the same
// whatever osError holds.
std::string failureText(const CopyFailure& failure) {
    switch (failure.cause) {
    case CopyCause::SourceMissing:
        return userText("ファイルが見つかりません");
    case CopyCause::SourceNotReadable:
        return userText("ファイルを読み込む権限がありません");
    case CopyCause::NotAFile:
        return userText("通常のファイルではありません");
    case CopyCause::SourceChanged:
        return userText("コピー中にファイルが短くなりました");
    case CopyCause::FolderMissing:
        return userText("コピー先のフォルダが見つかりません");
    case CopyCause::FolderNotWritable:
        return userText("コピー先に書き込む権限がありません");
    case CopyCause::ReadOnly:
        return userText("コピー先は読み取り専用です");
    case CopyCause::DiskFull:
        return userText("コピー先の空き容量が足りません");
    case CopyCause::FileTooLarge:
        return userText("コピー先に置ける大きさを超えています");
    case CopyCause::FileSizeLimit:
        return userText("プロセスのファイルサイズの上限 (ulimit -f) を超えています");
    case CopyCause::NameRefused:
        return userText("コピー先では使えないファイル名です");
    case CopyCause::NameTooLong:
        return userText("ファイル名が長すぎます");
    case CopyCause::FolderGone:
        return userText("コピー先のフォルダはもうありません");
    case CopyCause::DifferentFileThere:
        return userText("同じ名前の別のファイルが転送先にあります");
    case CopyCause::BeingCopied:
        return userText("別の転送がこの名前にコピーしているところです");
    case CopyCause::NameEarlierInList:
        return userText("同じ名前のファイルがリストの前の方にあります");
    case CopyCause::CopyDiffers:
        return userText("読み返したコピーが元のファイルと違います");
    case CopyCause::Other:
        break;
    }
    // Other is also the cause a CopyFailure starts with, so one left unfilled arrives here and
    // asks for the text of error 0.
    return osErrorText(failure.osError);
}
