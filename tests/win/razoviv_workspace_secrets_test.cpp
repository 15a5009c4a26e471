// The workspace's copies of the boot configuration hold the passwords: readable by the user
// alone while the wizard runs, and gone when it ends, however it ends. The image's own file
// is not touched.
#include "razoviv_boot_options_fixture.h"

#include "common/Handle.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Whom the file's access list lets in: "user" for the current user, other accounts by their
// SID string. (Wine keeps no access lists on files: it shows one made from the Unix mode,
// which grants the system account what it grants the owner.)
std::vector<std::string> ReadersOf(const std::string& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::wstring wide = Widen(path);
    if (GetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return {"<unreadable>"};
    HANDLE raw = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw);
    Handle token(raw);
    BYTE user[256];
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, user, sizeof user, &size);
    PSID me = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;

    std::vector<std::string> readers;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        GetAce(dacl, i, &ace);
        if (static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        if (EqualSid(sid, me)) {
            readers.emplace_back("user");
            continue;
        }
        wchar_t* text = nullptr;
        ConvertSidToStringSidW(sid, &text);
        readers.push_back(Narrow(text ? text : L"?"));
        LocalFree(text);
    }
    LocalFree(sd);
    return readers;
}

// The user, and nobody else but the system itself.
bool UsersAlone(const std::vector<std::string>& readers) {
    return std::count(readers.begin(), readers.end(), "user") == 1 &&
           std::all_of(readers.begin(), readers.end(),
                       [](const std::string& r) { return r == "user" || r == "S-1-5-18"; });
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += item + " ";
    return out;
}

enum class Ending { CloseRequest, Finish, SessionEnd };

class WorkspaceSecretsTest : public BootOptionsTest, public ::testing::WithParamInterface<Ending> {
  protected:
    // The user's way through the page: passwords for both groups, then Next.
    void ChoosePasswords() {
        source.Write("isolinux.cfg", std::string(kSampleConfig));
        LeaveRemoveModules();
        form->WebconfigPassword = "Secret1234";
        form->BootOptions.CheckBoxWebconfigPassword.SetChecked(true);
        form->RootPassword = "toor";
        form->BootOptions.CheckBoxRootPassWord.SetChecked(true);
        LeaveBootOptions();
    }
    bool HoldsPasswords(const std::string& path) {
        std::optional<std::string> bytes = ReadBytes(path);
        return bytes && bytes->find("webconfig=Secret1234 passwd=toor") != std::string::npos;
    }
};

TEST_P(WorkspaceSecretsTest, ThePasswordFilesAreTheUsersAloneAndGoWhenTheWizardEnds) {
    ChoosePasswords();
    ASSERT_TRUE(HoldsPasswords(form->BootConfigFile));
    EXPECT_TRUE(UsersAlone(ReadersOf(form->BootConfigFile)))
        << Joined(ReadersOf(form->BootConfigFile));
    // A rewrite that could not take the final name leaves its passwords here.
    WriteBytes(form->BootConfigTempFile, "append x rw webconfig=Secret1234 passwd=toor \r\n");

    switch (GetParam()) {
    case Ending::CloseRequest:
        form->Close();
        break;
    case Ending::Finish:
        form->Last.JvCheckBoxShutDown.SetChecked(false);
        form->JvWizardInteriorPage8FinishButtonClick();
        break;
    case Ending::SessionEnd:
        // The shut-down dialog of Finish ends the session; no close request comes.
        SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0);
        SendMessageW(form->Handle(), WM_ENDSESSION, TRUE, 0);
        break;
    }
    ASSERT_TRUE(PumpUntil([&] {
        return !FileExists(form->BootConfigFile) && !FileExists(form->BootConfigTempFile);
    }));
    // The image keeps its configuration, passwords and all.
    EXPECT_EQ(ReadBytes(source.Root() + "isolinux.cfg"), std::string(kSampleConfig));
}

INSTANTIATE_TEST_SUITE_P(Endings, WorkspaceSecretsTest,
                         ::testing::Values(Ending::CloseRequest, Ending::Finish,
                                           Ending::SessionEnd),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             switch (info.param) {
                             case Ending::CloseRequest:
                                 return "CloseRequest";
                             case Ending::Finish:
                                 return "Finish";
                             default:
                                 return "SessionEnd";
                             }
                         });

TEST_F(BootOptionsTest, NoMeansTheWizardGoesOnWithItsPasswordFile) {
    source.Write("isolinux.cfg", "append x rw passwd=toor \r\n");
    LeaveRemoveModules();
    LeaveBootOptions();
    prompts->messageAnswers = {IDNO};
    form->Close();
    ASSERT_TRUE(PumpUntil([&] { return !prompts->messages.empty(); }));
    EXPECT_EQ(ReadBytes(form->BootConfigFile), "append x rw passwd=toor \r\n");
}

TEST_F(BootOptionsTest, AFileHeldOpenByAnotherProgramIsEmptied) {
    source.Write("isolinux.cfg", "append x rw passwd=toor \r\n");
    LeaveRemoveModules();
    LeaveBootOptions();
    // A reader that lets others read and write, not delete.
    Handle held(CreateFileW(Widen(form->BootConfigFile).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr));
    ASSERT_TRUE(held);
    form->RemoveWorkspaceSecrets();
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(held.get(), &size));
    EXPECT_EQ(size.QuadPart, 0);
}

TEST_F(BootOptionsTest, TheOldFamilyKeepsNoAccessLists) {
    form->IsWinNT = false;
    source.Write("isolinux.cfg", "append x rw passwd=toor \r\n");
    LeaveRemoveModules();
    LeaveBootOptions();
    ASSERT_TRUE(FileExists(form->BootConfigFile));
    EXPECT_FALSE(UsersAlone(ReadersOf(form->BootConfigFile)))
        << Joined(ReadersOf(form->BootConfigFile));
}

} // namespace
