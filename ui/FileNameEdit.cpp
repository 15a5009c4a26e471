/*
 * Implements a file-name field on top of BrowseField: its button opens the file dialog, or runs
 * the form's own OnBrowse, and with typed entry on, text that is typed, pasted or dropped is
 * checked only at Enter or when the field is left. taken_ holds the name accepted last.
 * settingName_ marks the program's own text changes so that FieldChanged passes them on.
 * refusedText_ keeps one refused text from being reported a second time when the field is left.
 */
#include "FileNameEdit.h"

#include "FileView.h"
#include "Prompt.h"
#include "common/Files.h"
#include "common/PathText.h"
#include "common/Unicode.h"

namespace kelvra::ui {

namespace {
// "Images (*.iso)|*.iso" gives "iso": a typed name without extension gets the filter's one.
std::string DefaultExtension(const std::string& filter) {
    // Only the first pattern after the first bar counts: "Images (*.iso;*.img)|*.iso;*.img" gives
    // "iso", while "All (*.*)|*.*" leaves "*" and so gives nothing.
    size_t bar = filter.find('|');
    if (bar == std::string::npos || filter.compare(bar + 1, 2, "*.") != 0)
        return {};
    std::string ext = filter.substr(bar + 3);
    size_t end = ext.find_first_of("|;");
    ext = ext.substr(0, end);
    return ext.find_first_of("*?") == std::string::npos ? ext : std::string();
}

std::string FullPath(const std::string& path) {
    const std::wstring wide = Widen(path);
    // A first call with no buffer returns the size needed, including the terminator; on failure
    // the path is returned as typed.
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    // The second call returns the length without the terminator, so the resize drops the trailing
    // NUL.
    full.resize(GetFullPathNameW(wide.c_str(), n, full.data(), nullptr));
    return Narrow(full);
}
} // namespace

void FileNameEdit::Create(const Place& place, const std::string& filter) {
    filter_ = filter;
    CreateField(place, 0);
}

void FileNameEdit::Browse() {
    if (OnBrowse)
        OnBrowse();
    else
        ShowDialog();
}

void FileNameEdit::ShowDialog() {
    if (OnButtonClick)
        OnButtonClick();
    FileDialogRequest request;
    request.filter = filter_;
    // With typed entry on, FileName is the name taken last, so text that is typed but not yet
    // taken does not steer the dialog.
    request.initialDir = FolderOf(FileName());
    request.save = save_;
    if (save_) {
        request.fileName = FileNameOf(FileName());
        request.defaultExt = DefaultExtension(filter_);
    }
    if (std::optional<std::string> chosen =
            Prompts().ChooseFile(GetAncestor(Handle(), GA_ROOT), request))
        SetFileName(*chosen);
    if (OnAfterDialog)
        OnAfterDialog();
}

void FileNameEdit::SetFileName(const std::string& name) {
    taken_ = name;
    refusedText_.clear();
    // The flag brackets the text change so that FieldChanged, which that change triggers, passes
    // it on even in typed mode.
    settingName_ = true;
    SetTextOfField(name);
    settingName_ = false;
}

void FileNameEdit::FieldChanged() {
    // Typed text is taken at Enter or when the field is left, not at every key.
    if (typed_ && !settingName_)
        return;
    BrowseField::FieldChanged();
}

void FileNameEdit::SetTypedEntry(const std::string& refusalCaption) {
    typed_ = true;
    // Starting from the current text means leaving the field unchanged does not check it.
    taken_ = Text();
    refusalCaption_ = refusalCaption;
    SetReadOnly(false);
    Field().SetEntryHandlers([this] { TakeTyped(Text()); },
                             [this] {
                                 // Leaving checks only new text: the name already taken and the
                                 // text just refused are both skipped.
                                 if (Text() != taken_ && Text() != refusedText_)
                                     TakeTyped(Text());
                             });
    Field().AcceptFiles([this](const std::vector<std::string>& files) {
        SetTextOfField(files.front());
        TakeTyped(files.front());
    });
}

// Existence is tested first, then the filter's masks, so a missing file is reported as missing
// even when its name does not fit.
std::string FileNameEdit::Refusal(const std::string& path) const {
    if (FolderExists(path))
        return path + " is a folder, not a file.";
    if (!FileExists(path))
        return "The file " + path + " does not exist.";
    // The filter's patterns stand after each description: "Images (*.iso)|*.iso|...".
    std::vector<std::string> parts;
    // "Images (*.iso)|*.iso|All (*.*)|*.*" splits into four parts: descriptions at even indices,
    // masks at odd ones.
    for (size_t start = 0;;) {
        const size_t bar = filter_.find('|', start);
        parts.push_back(filter_.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    for (size_t i = 1; i < parts.size(); i += 2)
        if (MatchesMask(FileNameOf(path), parts[i]))
            return {};
    // A filter with no mask part admits any existing file.
    if (parts.size() < 2)
        return {};
    return "The file " + path + " is not one of the " + parts[0] + ".";
}

bool FileNameEdit::TakeTyped(const std::string& text) {
    const std::string name = TypedPath(text);
    if (name.empty()) {
        SetFileName("");
        return true;
    }
    const std::string path = FullPath(name);
    if (const std::string refusal = Refusal(path); !refusal.empty()) {
        // The refused text is kept so that leaving the field again with the same text says nothing
        // more.
        refusedText_ = Text();
        ShowMessage(GetAncestor(Handle(), GA_ROOT), refusal, refusalCaption_,
                    MB_OK | MB_ICONERROR);
        // The focus goes back with all text selected, so the next keystroke replaces the refused
        // name.
        SetFocus(Field().Handle());
        SendMessageW(Field().Handle(), EM_SETSEL, 0, -1);
        return false;
    }
    // Typing "a.iso" in C:\Work takes "C:\Work\a.iso" and shows it in full; the name is set again
    // only when the path or the shown text differs.
    if (path != taken_ || Text() != path)
        SetFileName(path);
    return true;
}

} // namespace kelvra::ui
