#pragma once

#include "gui/FolderBrowser.h"
#include "platform/PathSyntax.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QWidget>

// The browse flags of the shell's folder browser, which ListedFlagsToFlags gives. Computer,
// printer, domain and ancestors name places a Linux file system does not have: they change
// nothing.
namespace BrowseFlags {
constexpr unsigned returnOnlyFSDirs = 0x0001; // OK and the result only for an existing folder
constexpr unsigned dontGoBelowDomain = 0x0002;
constexpr unsigned statusText = 0x0004; // shows the status line
constexpr unsigned returnFSAncestors = 0x0008;
constexpr unsigned newDialogStyle = 0x0040; // adds the new-folder button
constexpr unsigned browseForComputer = 0x1000;
constexpr unsigned browseForPrinter = 0x2000;
} // namespace BrowseFlags

// The notifications that BrowseCallbackProc hears, by the shell's numbers.
namespace BrowseMessages {
// The browser is open and ready; no parameter.
constexpr unsigned initialized = 1;
// The selection moved; the parameter is the new selection's path, null when nothing is
// selected.
constexpr unsigned selectionChanged = 2;
} // namespace BrowseMessages

// What the folder browser lists and hands back, in ordinal order. Only lfReturnOnlyFSDirs
// and lfStatusText change anything here; see BrowseFlags.
enum TFolderDialogListedFlag : std::uint8_t {
    lfBrowseForComputer,
    lfBrowseForPrinter,
    lfDontGoBelowDomain,
    lfReturnFSAncestors,
    lfReturnOnlyFSDirs,
    lfStatusText,
};

// A set of TFolderDialogListedFlag in one byte, bit n for the flag of ordinal n.
class TFolderDialogListedFlags {
public:
    constexpr TFolderDialogListedFlags() = default;
    constexpr TFolderDialogListedFlags(std::initializer_list<TFolderDialogListedFlag> flags) {
        for (const TFolderDialogListedFlag flag : flags)
            bits_ |= bit(flag);
    }
    // Bits above the last flag are dropped.
    static constexpr TFolderDialogListedFlags fromByte(std::uint8_t bits) {
        TFolderDialogListedFlags set;
        set.bits_ = bits & (bit(lfStatusText) * 2 - 1);
        return set;
    }

    constexpr std::uint8_t toByte() const { return bits_; }
    constexpr bool contains(TFolderDialogListedFlag flag) const { return bits_ & bit(flag); }
    bool operator==(const TFolderDialogListedFlags&) const = default;

private:
    static constexpr std::uint8_t bit(TFolderDialogListedFlag flag) {
        return static_cast<std::uint8_t>(1u << flag);
    }

    std::uint8_t bits_ = 0;
};

// The folder browser could not be had: no QApplication runs, or Execute was called from
// another thread than its own. Carries no message.
class TFolderDialogException : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

// A non-visual component that lets the user pick a folder in a modal folder browser.
// Texts are in the system code page.
class TFolderDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ captionProperty WRITE setCaptionProperty)
    Q_PROPERTY(QString RootDir READ rootDirProperty WRITE setRootDirProperty)
    Q_PROPERTY(QString StartDir READ startDirProperty WRITE setStartDirProperty)
    Q_PROPERTY(int ListedFlags READ listedFlagsProperty WRITE setListedFlagsProperty)
    Q_PROPERTY(QString StatusText READ statusTextProperty WRITE setStatusTextProperty)

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // The owner frees the dialog. The syntax decides what a final delimiter is.
    explicit TFolderDialog(QWidget* owner, PathSyntax syntax = systemPathSyntax());
    ~TFolderDialog() override;

    // Shows the browser until the user closes it. True when a folder was chosen; Directory
    // is then its path, else empty. Throws TFolderDialogException when no browser can be
    // had.
    bool Execute();

    // The browser's flags for ListedFlags.
    unsigned ListedFlagsToFlags() const;
    // The browser's id of the folder at `path` (links followed), or none.
    static std::optional<std::string> GetPIDL(const std::string& path);
    // Hears the open browser's notifications (BrowseMessages), which Execute hands on from
    // its signals; `data` is the dialog. Always 0.
    static int BrowseCallbackProc(FolderBrowser* window, unsigned message, const std::string* param,
                                  QObject* data);

    const std::string& RootDir() const { return FRootDir; }
    const std::string& StartDir() const { return FStartDir; }
    const std::string& Caption() const { return FCaption; }
    const std::string& Directory() const { return FDirectory; }
    TFolderDialogListedFlags ListedFlags() const { return FListedFlags; }
    const std::string& StatusText() const { return FStatusText; }

    // Both drop one final delimiter from a text longer than 3 characters, so that a root
    // such as "C:\" keeps its own.
    void SetRootDir(const std::string& value);
    void SetStartDir(const std::string& value);
    void SetCaption(const std::string& value) { FCaption = value; }
    void SetDirectory(const std::string& value) { FDirectory = value; }
    void SetListedFlags(TFolderDialogListedFlags value) { FListedFlags = value; }
    // Shows in the open browser's status line at once when it has one.
    void SetStatusText(const std::string& value);

    TNotifyEvent OnClose;
    TNotifyEvent OnShow;
    TNotifyEvent OnSelectionChange;

private:
    std::optional<std::string> browse();
    BrowseInfo browseInfo() const;
    void browserInitialized(FolderBrowser* window);
    void browserSelectionChanged(const std::string* folder);
    std::string withoutFinalDelimiter(std::string value) const;
    void run(const TNotifyEvent& event) {
        if (event)
            event(this);
    }

    QString captionProperty() const;
    void setCaptionProperty(const QString& value);
    QString rootDirProperty() const;
    void setRootDirProperty(const QString& value);
    QString startDirProperty() const;
    void setStartDirProperty(const QString& value);
    int listedFlagsProperty() const { return FListedFlags.toByte(); }
    void setListedFlagsProperty(int value);
    QString statusTextProperty() const;
    void setStatusTextProperty(const QString& value);

    bool FShown = false;
    QPointer<FolderBrowser> FWnd;
    std::string FRootDir;
    std::string FStartDir;
    std::string FCaption;
    std::string FDirectory;
    TFolderDialogListedFlags FListedFlags{lfReturnOnlyFSDirs};
    std::string FStatusText;
    PathSyntax syntax_;
};
