/*
 * Stands in for the program's prompter: the constructor installs it with ui::SetPrompter and the
 * destructor sets the prompter to null, so it must outlive every prompt a test triggers. Each kind
 * of prompt is recorded, then answered from the front of its own queue. When a queue runs dry,
 * messages get IDOK, or IDYES for a Yes/No box. File and folder choices return nothing, as a
 * cancelled dialog would, and dialogs return IDCANCEL.
 */
#pragma once
// Answers the programs' modal prompts in-process and records what they asked.
#include "ui/Prompt.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::test {

struct AskedMessage {
    std::string text, caption;
    UINT flags;
};

class TestPrompter : public ui::Prompter {
  public:
    TestPrompter() { ui::SetPrompter(this); }
    ~TestPrompter() override { ui::SetPrompter(nullptr); }

    std::vector<AskedMessage> messages;
    std::deque<int> messageAnswers; // empty: IDOK, or IDYES for a Yes/No box
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    std::vector<ui::FileDialogRequest> fileRequests;
    std::vector<std::string> dialogs;
    std::deque<int> dialogAnswers;

    // Records every box before answering. Only the type bits of the flags pick the default, so
    // MB_YESNO | MB_ICONQUESTION still gets IDYES.
    int Message(HWND, const std::string& text, const std::string& caption, UINT flags) override {
        messages.push_back({text, caption, flags});
        if (!messageAnswers.empty()) {
            int a = messageAnswers.front();
            messageAnswers.pop_front();
            return a;
        }
        return (flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    std::optional<std::string> ChooseFile(HWND, const ui::FileDialogRequest& request) override {
        fileRequests.push_back(request);
        if (fileAnswers.empty())
            return std::nullopt;
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
    std::optional<std::string> ChooseFolder(HWND, const std::string&,
                                            const std::string&) override {
        if (folderAnswers.empty())
            return std::nullopt;
        auto a = folderAnswers.front();
        folderAnswers.pop_front();
        return a;
    }
    // The dialog's own function is never run here; only its kind is recorded.
    int Dialog(std::string_view kind, const std::function<int()>&) override {
        dialogs.emplace_back(kind);
        if (dialogAnswers.empty())
            return IDCANCEL;
        int a = dialogAnswers.front();
        dialogAnswers.pop_front();
        return a;
    }
};

} // namespace kelvra::test
