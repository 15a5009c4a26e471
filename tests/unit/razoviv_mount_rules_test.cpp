/*
 * Pins down the mount page's rules, which are free functions from MountRules.h called here with
 * literal inputs and no shared state. The rules cover the command-line parameters each image tool
 * is given, the rule that decides whether a failed mount request is sent again, and how the Daemon
 * Tools drive is found by comparing drive readiness before and after a mount. They also cover the
 * control-state table after each mount action, the status and message texts, and the choice of a
 * free mount letter. Ready and RequestsInFailingChain build inputs the same way the calling code
 * would, so each test reads as a trace of one situation.
 */
#include "razoviv/source/MountRules.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvra::razoviv {
namespace {

TEST(MountCommandLines, ToolsGetTheImageAndDriveInTheirOwnForm) {
    // The expected strings show this path inserted exactly as given, with no quotes added.
    const std::string image = R"(C:\DOCUME~1\VRELSA~1.ISO)";
    // FileDisk gets the path and the letter with a colon after /cd; Daemon Tools gets device
    // number 0 and the path, and no letter at all.
    EXPECT_EQ(MountParameters(ImageTool::FileDisk, image, 'G'),
              R"(/mount C:\DOCUME~1\VRELSA~1.ISO /cd G:)");
    EXPECT_EQ(MountParameters(ImageTool::DaemonTools, image, 'G'),
              R"(-mount 0,C:\DOCUME~1\VRELSA~1.ISO)");
    EXPECT_EQ(UnmountParameters(ImageTool::FileDisk, 'G'), "/umount G:");
    // kAllImages in place of a letter drops the drive from FileDisk's unmount command, leaving a
    // bare /umount.
    EXPECT_EQ(UnmountParameters(ImageTool::FileDisk, kAllImages), "/umount");
    // Daemon Tools has one device, whatever drive is named.
    EXPECT_EQ(UnmountParameters(ImageTool::DaemonTools, 'G'), "-unmount 0");
    EXPECT_EQ(UnmountParameters(ImageTool::DaemonTools, kAllImages), "-unmount 0");
    EXPECT_EQ(kDriverInstallerParameters, R"(Filedisk %SYSTEMROOT%\SYSTEM32\DRIVERS\filedisk.sys)");
}

// A request is repeated only when the installer finished and the attempt count is at most 5; an
// unfinished installer never repeats, even on attempt 1, and 6 is the first count that stops.
TEST(MountRetryChain, RepeatedWhileTheInstallerRanAndUpToTheFifthRequest) {
    struct Case {
        bool installerFinished;
        int attempts;
        bool repeat;
    };
    const Case cases[] = {
        {true, 1, true},    {true, 5, true},   {true, 6, false},  {true, 7, false},
        {true, 100, false}, {false, 1, false}, {false, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RepeatMountRequest(c.installerFinished, c.attempts), c.repeat)
            << "installer " << c.installerFinished << ", attempt " << c.attempts;
}

// The chain as the request runs it: each failing request counts, then asks the rule.
int RequestsInFailingChain(int attemptsBefore) {
    // attemptsBefore is the count already used in the run. From 0, attempts become 1 to 6; the
    // rule says yes for 1 to 5 and no at 6, so the loop makes six requests.
    int attempts = attemptsBefore, requests = 0;
    do {
        ++attempts;
        ++requests;
    } while (RepeatMountRequest(true, attempts));
    return requests;
}

TEST(MountRetryChain, AtMostSixRequestsAndASingleTryFromTheSixthOn) {
    EXPECT_EQ(RequestsInFailingChain(0), 6) << "requests 1 to 5 repeat, the sixth is final";
    // From 2, attempts 3, 4 and 5 repeat and 6 stops, giving four requests; from 12, attempt 13
    // stops at once, giving one.
    EXPECT_EQ(RequestsInFailingChain(2), 4);
    EXPECT_EQ(RequestsInFailingChain(5), 1) << "the sixth request of a run";
    EXPECT_EQ(RequestsInFailingChain(12), 1);
}

// Each letter marks its slot, counted from kFirstProbedDrive, as ready; every other slot stays
// false from value-initialisation. Letters must lie at or after kFirstProbedDrive.
DriveReadiness Ready(std::string_view letters) {
    DriveReadiness r{};
    for (char c : letters)
        r[c - kFirstProbedDrive] = true;
    return r;
}

// The two-argument form walks the slots in letter order and returns the lowest letter whose
// readiness differs in either direction, or '\0' when none does. For example, from "F" to "EF"
// only E differs, so it returns 'E'.
TEST(DaemonToolsDrive, TheFirstLetterWhoseReadinessChangedFromDUpward) {
    struct Case {
        std::string_view before, after;
        char found;
    };
    const Case cases[] = {
        {"", "E", 'E'},                       // the empty virtual drive got its medium
        {"F", "EF", 'E'},   {"E", "DE", 'D'}, // a disc put into D: during the mount wins: D: is
                                              // probed first
        {"D", "E", 'D'},                      // a drive that became unready counts as well
        {"DE", "DE", '\0'},                   // nothing changed: no virtual drive
        {"", "", '\0'},     {"", "Z", 'Z'},   {"Z", "", 'Z'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstChangedDrive(Ready(c.before), Ready(c.after)), c.found)
            << c.before << " -> " << c.after;
}

// Asked which changed drive shows the image, a disc put into D: meanwhile no longer passes
// for the image in the virtual drive E:.
TEST(DaemonToolsDrive, TheFirstChangedLetterThatShowsTheImage) {
    struct Case {
        std::string_view before, after, showing;
        char found;
    };
    // The predicate must also accept the letter: a changed letter that does not show the image is
    // passed over. From "" to "D" with E showing, only D changed and D does not show the image, so
    // the result is '\0'.
    const Case cases[] = {
        {"", "DE", "E", 'E'}, // D: got a disc, E: the image
        {"", "DE", "DE", 'D'},
        {"", "DE", "", '\0'}, // neither shows it: no drive of the image
        {"", "D", "E", '\0'}, // E: shows it but did not change: it was there before
    };
    for (const Case& c : cases) {
        // showing is treated as a set of letters that display the image.
        auto shows = [&](char letter) { return c.showing.find(letter) != std::string::npos; };
        EXPECT_EQ(FirstChangedDrive(Ready(c.before), Ready(c.after), shows), c.found)
            << c.before << " -> " << c.after << " showing " << c.showing;
    }
}

TEST(MountStateTable, ButtonsGroupAndNextAfterEachAction) {
    const MountControls start{};
    // The first flag tells a Vrel image from another image. The last two flags, both false in
    // vrelNoTools, leave the burn and stick buttons off after the mount.
    const MountedImage vrelFileDisk{ImageTool::FileDisk, true, true, true};
    const MountedImage vrelDaemon{ImageTool::DaemonTools, true, true, true};
    const MountedImage otherFileDisk{ImageTool::FileDisk, false, true, true};
    const MountedImage vrelNoTools{ImageTool::FileDisk, true, false, false};
    //                 mount  umount all    types  next   burn   usb
    const MountControls mountedVrel{false, true, true, false, true, true, true};
    const MountControls mountedVrelDaemon{false, true, false, false, true, true, true};
    // A non-Vrel image turns Next and the stick button off but keeps the burn button on.
    const MountControls mountedOther{false, true, true, false, false, true, false};
    const MountControls mountedVrelNoTools{false, true, true, false, true, false, false};
    struct Case {
        const char* what;
        MountControls actual, expected;
    };
    // Umount re-enables Mount, Umount ALL and the types, keeps Next as it was and turns burn and
    // stick off. Umount ALL also turns itself off. A failed mount leaves every button unchanged
    // and only switches the types on, so from the start state nothing differs. Mounting a Vrel
    // image after a non-Vrel one brings Next back.
    const Case cases[] = {
        {"start", start, {true, false, false, true, true, false, false}},
        {"Vrel image, FileDisk", AfterMount(start, vrelFileDisk), mountedVrel},
        {"Vrel image, Daemon Tools", AfterMount(start, vrelDaemon), mountedVrelDaemon},
        {"not a Vrel image", AfterMount(start, otherFileDisk), mountedOther},
        {"no burn or stick page", AfterMount(start, vrelNoTools), mountedVrelNoTools},
        {"Umount", AfterUmount(mountedVrel), {true, false, true, true, true, false, false}},
        {"Umount after a non-Vrel image keeps Next disabled",
         AfterUmount(mountedOther),
         {true, false, true, true, false, false, false}},
        {"Umount ALL", AfterUmountAll(mountedVrel), {true, false, false, true, true, false, false}},
        {"failed mount from the start", AfterFailedMount(start), start},
        {"failed mount leaves the buttons, offers the types",
         AfterFailedMount(MountControls{false, true, true, false, false, true, false}),
         {false, true, true, true, false, true, false}},
        {"a Vrel image after a non-Vrel one enables Next",
         AfterMount(AfterUmount(mountedOther), vrelFileDisk), mountedVrel},
    };
    for (const Case& c : cases) {
        const MountControls& a = c.actual;
        const MountControls& e = c.expected;
        // Each flag is streamed by name, so a failure shows which button differs.
        EXPECT_EQ(a, e) << c.what << ": mount " << a.mount << " umount " << a.umount << " all "
                        << a.umountAll << " types " << a.sourceTypes << " next " << a.next
                        << " burn " << a.burnThisIso << " usb " << a.isoToUsb;
    }
}

// While mounting, FileDisk's status names the drive with a trailing backslash; Daemon Tools names
// device 0 instead.
TEST(MountTexts, StatusAndMessagesAsTheUserReadsThem) {
    EXPECT_EQ(MountingStatus(ImageTool::FileDisk, "vrel-5.iso", 'G'),
              R"(Mounting vrel-5.iso on drive G:\...)");
    EXPECT_EQ(MountingStatus(ImageTool::DaemonTools, "vrel-5.iso", 'G'),
              "Mounting vrel-5.iso on device 0 ...");
    EXPECT_EQ(MountedStatus("vrel-5.iso", 'E'), R"(vrel-5.iso successfully mounted on drive E:\)");
    EXPECT_EQ(
        NotVrelImageMessage(R"(C:\isos\other.iso)"),
        R"(C:\isos\other.iso doesn't seems to be a Vrel ISO image or one of his derivatives!)");
    // The lines of each message are joined with \r\n; only FileDisk's message advises starting its
    // service.
    EXPECT_EQ(MountFailedMessage(ImageTool::FileDisk),
              "Couldn't mount the .ISO file. Please start the filedisk service manualy.\r\n"
              "Please type \"net start filedisk\" in a DOS box \r\n"
              "If it still doesn't work please reboot Windows.");
    EXPECT_EQ(MountFailedMessage(ImageTool::DaemonTools),
              "Couldn't mount the .ISO file.\r\n"
              "Please check the number of devices in the daemon tools program.");
    // Only two parts are checked: the non-ASCII path appears byte for byte, and the advice phrase
    // is present.
    const std::string unpassable = UnpassablePathMessage("C:\\\xd0\xb6\\a.iso");
    EXPECT_NE(unpassable.find("C:\\\xd0\xb6\\a.iso"), std::string::npos) << "names the path";
    EXPECT_NE(unpassable.find("move or rename"), std::string::npos) << "says what to do";
}

// Another wizard may have mounted at the letter chosen at start-up; the tool is never asked
// for a letter in use.
TEST(MountLetter, TheWantedLetterWhileFreeOtherwiseTheFirstFreeFromC) {
    // Builds the in-use mask with bit 0 for A, so C is bit 2.
    auto in = [](std::string_view letters) {
        std::uint32_t mask = 0;
        for (char c : letters)
            mask |= std::uint32_t{1} << (c - 'A');
        return mask;
    };
    struct Case {
        std::string_view inUse;
        char wanted, letter;
    };
    // The wanted letter is kept while it is free. Otherwise the first free letter from C upward is
    // taken, and '\0' when all are used. With "ACEF" and E wanted, E is taken, so the free gap D
    // comes first. A wanted B or '\0' counts as no wish, so the search simply starts at C.
    const Case cases[] = {
        {"ACD", 'E', 'E'},
        {"ACDE", 'E', 'F'},
        {"ACDEFG", 'E', 'H'},
        {"ACEF", 'E', 'D'}, // a gap below is taken too
        {"ACDE", '\0', 'F'},
        {"ACD", 'B', 'E'}, // no letter, or a floppy letter, wanted
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 'E', '\0'},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 'Z', 'Z'},
    };
    // '-' stands in the message for no wanted letter, so '\0' does not vanish from the output.
    for (const Case& c : cases)
        EXPECT_EQ(MountLetter(in(c.inUse), c.wanted), c.letter)
            << c.inUse << " wanted " << (c.wanted ? c.wanted : '-');
}

TEST(MountTexts, WhatIsNotAnIsoOrNotAVrelImageOrElsewhere) {
    EXPECT_EQ(NotIsoImageMessage(R"(C:\Images
andom.iso)"),
              R"(C:\Images
andom.iso is not an ISO image.)");
    // The status for a non-Vrel image names the drive, and the next check makes sure it never says
    // "successfully".
    const std::string status = MountedNotVrelStatus("other.iso", 'F');
    EXPECT_EQ(status, R"(other.iso is mounted on drive F:\ but is not a Vrel image.)");
    EXPECT_EQ(status.find("successfully"), std::string::npos);
    const std::string other = OtherImageMessage(R"(C:\b.iso)", 'G');
    // rfind with position 0 is a starts-with test: only the opening two sentences are fixed, and
    // anything may follow.
    EXPECT_EQ(other.rfind("Couldn't mount C:\\b.iso.\r\nDrive G: shows another image.", 0), 0u)
        << other;
}

} // namespace
} // namespace kelvra::razoviv
