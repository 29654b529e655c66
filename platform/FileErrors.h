#pragma once

#include "platform/Catalog.h"
#include "platform/FailureText.h"

#include <stdexcept>
#include <string>

// The platform's file and stream errors. Their messages are the user's to read, in the
// system code page, with the file's path in them where it has one.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const std::string& path)
        : EStreamError(userText("ファイル %1 は開けません", {path})) {}
};

class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(const std::string& path)
        : EStreamError(userText("ファイル %1 を作成できません", {path})) {}
};

// A name that a save into a folder held does not write through: a link, which may lead out
// of the folder, or anything else but a regular file.
class ENotReplacedError : public EStreamError {
public:
    explicit ENotReplacedError(const std::string& path)
        : EStreamError(
              userText("%1 はリンクか通常のファイルではないので、書き換えませんでした", {path})) {}
};

class EReadError : public EStreamError {
public:
    EReadError()
        : EStreamError(userText("ストリームからの読み込みエラー")) {}
};

class EWriteError : public EStreamError {
public:
    // `osError` is the OS's code for the cause (see osErrorText).
    EWriteError(const std::string& path, int osError)
        : EStreamError(userText("ファイル %1 に書き込めません: %2", {path, osErrorText(osError)})) {
    }
};
