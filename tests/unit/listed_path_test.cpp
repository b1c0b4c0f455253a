/*
 * Splits each path twice, with ListedPath and with wxFileName, and expects the same name,
 * extension and asset key from both.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "catalogue/listed_path.h"

namespace {

// The scan splits paths itself; it must agree with wxFileName on every name
// the listing can produce.
TEST(ListedPathTest, AgreesWithTheToolkitsFileName) {
    const char* const paths[] = {
        "assets/A/laser.wav",
        "assets/A/tree",
        "assets/A/x.",
        "assets/A/x..y",
        "assets/A/my file.tar.gz",
        "assets/A/b/c/d/e.f.g",
        "assets/Some Author/Space pack/laser.1.wav",
        "assets/A/dir.with.dots/file",
        "assets/A/back\\slash.wav",
        "assets/A/~tilde/x.png",
        "assets/A/caf\xc3\xa9.png",
        "assets/A/a b/ c .d ",
        "assets/A/x.PNG",
        "assets/A/$HOME/x.ogg",
        "assets/A/..x/y",
        "assets/A/trailing.dot./z",
    };
    for (const char* text : paths) {
        const wxString path = wxString::FromUTF8(text);
        wxFileName file(path);
        const ListedPath listed(path);
        EXPECT_EQ(listed.Name(), file.GetName()) << text;
        EXPECT_EQ(listed.Ext(), file.GetExt()) << text;
        // Dropping the first folder removes "assets", so "assets/A/tree" must give the key
        // "A/tree". With flags of 0 GetPath adds no closing separator, hence the "/" put in by
        // hand.
        file.RemoveDir(0);
        EXPECT_EQ(listed.AssetKey(), file.GetPath(0, wxPATH_UNIX) + "/" + file.GetName()) << text;
    }
}

}  // namespace
