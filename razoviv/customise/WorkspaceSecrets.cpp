// The workspace's copies of the boot configuration hold the passwords in clear text. They are
// made readable by the current user only, and they go when the wizard ends: the new image and
// the stick keep theirs, which is where the live system reads them.
#include "common/Handle.h"
#include "common/SystemError.h"
#include "common/Unicode.h"
#include "razoviv/customise/CustomiseInternal.h"

#include <aclapi.h>
#include <vector>

namespace kelvra::razoviv {

namespace {

// A security descriptor whose access list grants the current user everything and nobody
// else anything, inheriting nothing from the folder.
class PrivateSecurity {
  public:
    PrivateSecurity() {
        HANDLE raw = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
            return;
        Handle token(raw);
        DWORD size = 0;
        GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
        user_.resize(size);
        if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user_.data(), size, &size))
            return;
        PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
        acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        ok_ = InitializeAcl(Acl(), static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
              AddAccessAllowedAce(Acl(), ACL_REVISION, FILE_ALL_ACCESS, sid) &&
              InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor_, TRUE, Acl(), FALSE) &&
              SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        attributes_.lpSecurityDescriptor = &descriptor_;
    }
    explicit operator bool() const { return ok_; }
    PACL Acl() { return reinterpret_cast<PACL>(acl_.data()); }
    SECURITY_ATTRIBUTES* Attributes() { return ok_ ? &attributes_ : nullptr; }

  private:
    std::vector<BYTE> user_, acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    bool ok_ = false;
};

} // namespace

void WritePrivateFile(TMainForm& form, const std::string& path, const std::string& bytes) {
    const std::wstring wide = Widen(path);
    // A new file takes the access list it is created with; an old one keeps its own.
    DeleteFileW(wide.c_str());
    // The 95/98/ME family keeps no access lists on its files.
    PrivateSecurity security;
    const bool restrict = form.IsWinNT && security;
    Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE | (restrict ? WRITE_DAC : 0),
                            FILE_SHARE_READ, restrict ? security.Attributes() : nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        ThrowLastError("Cannot create " + path);
    if (restrict && GetLastError() == ERROR_ALREADY_EXISTS)
        SetSecurityInfo(file.get(), SE_FILE_OBJECT,
                        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, security.Acl(), nullptr);
    DWORD written = 0;
    if (!bytes.empty() && (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                      &written, nullptr) ||
                           written != bytes.size()))
        ThrowLastError("Cannot write " + path);
}

void TMainForm::RemoveWorkspaceSecrets() {
    for (const std::string& path : {BootConfigFile, BootConfigTempFile}) {
        if (path.empty())
            continue;
        const std::wstring wide = Widen(path);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        if (DeleteFileW(wide.c_str()))
            continue;
        // Held open by another program: at least nothing is left to read in it.
        kelvra::Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        TRUNCATE_EXISTING, 0, nullptr));
    }
}

} // namespace kelvra::razoviv
