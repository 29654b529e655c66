#include "platform/FailureText.h"

std::string failureText(const CopyFailure& failure) {
    switch (failure.cause) {
    case CopyCause::SourceMissing:
        return "ファイルが見つかりません";
    case CopyCause::SourceNotReadable:
        return "ファイルを読み込む権限がありません";
    case CopyCause::NotAFile:
        return "通常のファイルではありません";
    case CopyCause::SourceChanged:
        return "コピー中にファイルが短くなりました";
    case CopyCause::FolderMissing:
        return "コピー先のフォルダが見つかりません";
    case CopyCause::FolderNotWritable:
        return "コピー先に書き込む権限がありません";
    case CopyCause::ReadOnly:
        return "コピー先は読み取り専用です";
    case CopyCause::DiskFull:
        return "コピー先の空き容量が足りません";
    case CopyCause::FileTooLarge:
        return "コピー先に置ける大きさを超えています";
    case CopyCause::NameRefused:
        return "コピー先では使えないファイル名です";
    case CopyCause::NameTooLong:
        return "ファイル名が長すぎます";
    case CopyCause::Other:
        break;
    }
    return osErrorText(failure.osError);
}
