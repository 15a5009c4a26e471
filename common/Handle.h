#pragma once
// Owning handles: each kind is closed exactly once by its own function, moved but never
// copied. One template, one small traits struct per kind.
#include <windows.h>

namespace kelvra {

template <typename Traits> class UniqueHandle {
  public:
    using Type = typename Traits::Type;

    UniqueHandle() = default;
    explicit UniqueHandle(Type h) noexcept : h_(h) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Type get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return Traits::Valid(h_); }

    Type release() noexcept {
        Type h = h_;
        h_ = Type{};
        return h;
    }
    void reset(Type h = Type{}) noexcept {
        if (Traits::Valid(h_))
            Traits::Close(h_);
        h_ = h;
    }

  private:
    Type h_{};
};

// Win32 reports "no handle" as NULL from some calls and INVALID_HANDLE_VALUE from others
// (files, snapshots, searches, change notifications); both count as empty.
inline bool IsHandleValue(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

struct KernelHandleTraits {
    using Type = HANDLE;
    static bool Valid(HANDLE h) { return IsHandleValue(h); }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct FindHandleTraits {
    using Type = HANDLE;
    static bool Valid(HANDLE h) { return IsHandleValue(h); }
    static void Close(HANDLE h) { FindClose(h); }
};
struct ChangeNotificationTraits {
    using Type = HANDLE;
    static bool Valid(HANDLE h) { return IsHandleValue(h); }
    static void Close(HANDLE h) { FindCloseChangeNotification(h); }
};
struct ModuleTraits {
    using Type = HMODULE;
    static bool Valid(HMODULE h) { return h != nullptr; }
    static void Close(HMODULE h) { FreeLibrary(h); }
};

using Handle = UniqueHandle<KernelHandleTraits>;
using FindHandle = UniqueHandle<FindHandleTraits>;
using ChangeNotification = UniqueHandle<ChangeNotificationTraits>;
using Module = UniqueHandle<ModuleTraits>;

} // namespace kelvra
