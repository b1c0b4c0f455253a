/*
 * Tests which files beside a model SideFiles hands out, and which texture ModelTextureChoice picks
 * from a list of names. The fixture builds a small tree of authors, links and a pipe in a
 * temporary folder, and the tests ask for names by path with Open or by bare name with OpenNamed.
 * Both return a descriptor, which Read turns into the file's content or "refused", so one table
 * can hold both kinds of result.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "descriptors/unique_fd.h"
#include "harness/temp_folder.h"
#include "preview_client/side_files.h"
#include "preview_shared/preview_protocol.h"

namespace {

// An author folder with a model in a sub-folder, its textures beside it, and
// ways out of the author folder: another author, a file outside "assets",
// links, a folder, a pipe.
class SideFilesTest : public testing::Test {
  protected:
    // The member m_folder is set up before this body runs, so the relative paths here land in the
    // temporary folder.
    SideFilesTest() {
        MakeFolders("assets/A/models/parts");
        MakeFolders("assets/A/textures");
        MakeFolders("assets/B");
        WriteFile("assets/A/models/ship.obj", "v 0 0 0\n");
        WriteFile("assets/A/models/ship_paint.mtl", "newmtl paint\n");
        WriteFile("assets/A/models/parts/hull.png", "hull");
        WriteFile("assets/A/textures/wood.png", "wood");
        WriteFile("assets/B/other.png", "other");
        WriteFile("secret.png", "secret");
        const std::string secret = m_folder.Path() + "/secret.png";
        EXPECT_EQ(symlink(secret.c_str(), "assets/A/models/absolute_link.png"), 0);
        // A link's target counts from the folder that holds it: three steps up from
        // assets/A/models is the temporary folder itself, where secret.png lies. The inner link
        // goes up only one step and stays within assets/A.
        EXPECT_EQ(symlink("../../../secret.png", "assets/A/models/climbing_link.png"), 0);
        EXPECT_EQ(symlink("../textures/wood.png", "assets/A/models/inner_link.png"), 0);
        EXPECT_EQ(mkfifo("assets/A/models/pipe.png", 0600), 0);
    }

    // What the file opened for `name` holds; "refused" when it was not opened.
    static std::string Served(SideFiles& files, const std::string& name) {
        return Read(files.Open(name));
    }
    static std::string Read(int fd) {
        // Takes over the descriptor and closes it on return. An opened file that is empty or
        // cannot be read gives an empty string, which stays distinct from "refused".
        UniqueFd file(fd);
        if (!file.Valid()) return "refused";
        char bytes[64];
        const ssize_t got = read(file.Get(), bytes, sizeof bytes);
        return std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
    }

    TempWorkingFolder m_folder;
};

TEST_F(SideFilesTest, OnlyRegularFilesBeneathTheAuthorFolderAreOpened) {
    // Case is forgiven in the last part of a path but not in its folders: WOOD.PNG is served from
    // textures, not from TEXTURES. The final name has a null byte after its 14 letters; cut off
    // there it would name a file that exists, so it has to be refused whole.
    const struct {
        std::string name;
        const char* served;
    } cases[] = {
        {"ship_paint.mtl", "newmtl paint\n"},
        {"parts/hull.png", "hull"},
        {"../textures/wood.png", "wood"},
        {"../TEXTURES/WOOD.PNG", "refused"},
        {"../textures/WOOD.PNG", "wood"},
        {"./parts/../../textures/wood.png", "wood"},
        {"inner_link.png", "wood"},
        {"../../B/other.png", "refused"},
        {"../../../secret.png", "refused"},
        {"absolute_link.png", "refused"},
        {"climbing_link.png", "refused"},
        {"parts", "refused"},
        {"pipe.png", "refused"},
        {"missing.png", "refused"},
        {"", "refused"},
        {std::string("ship_paint.mtl\0x", 16), "refused"},
    };
    SideFiles files("assets/A/models/ship.obj");
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(Served(files, entry.name), entry.served);
    }
    EXPECT_EQ(Served(files, m_folder.Path() + "/secret.png"), "refused");
    EXPECT_EQ(Served(files, "/etc/passwd"), "refused");
    // The six served rows count, though four of them lead to the same wood.png: grants are
    // counted, not distinct files.
    EXPECT_EQ(files.Granted(), 6);
}

TEST_F(SideFilesTest, AModelGetsSoManyFilesAndNoMore) {
    SideFiles files("assets/A/models/ship.obj");
    // Uses up all but one of the allowed requests on a file that is not there. The next is served
    // and the one after it refused, so failed requests count towards the limit as well.
    for (int i = 1; i < MAX_MODEL_SIDE_FILES; ++i) files.Open("missing.png");
    EXPECT_EQ(Served(files, "../textures/wood.png"), "wood");
    EXPECT_EQ(Served(files, "../textures/wood.png"), "refused");
}

// A texture named by another machine's path is looked for by its name
// beneath the author folder, nearest its top first, any case; never
// through a link, and never outside.
TEST_F(SideFilesTest, AFileIsFoundByNameBeneathTheAuthorFolderOnly) {
    MakeFolders("assets/A/deep/er");
    // Differs from textures/wood.png in case and lies one level deeper. Both match "wood.png" when
    // case is ignored, so the answer "wood" shows that the shallower one wins.
    WriteFile("assets/A/deep/er/Wood.png", "deeper wood");
    const struct {
        const char* name;
        const char* served;
    } cases[] = {
        {"wood.png", "wood"},         {"WOOD.PNG", "wood"},      {"hull.png", "hull"},
        {"other.png", "refused"},     {"secret.png", "refused"}, {"absolute_link.png", "refused"},
        {"../secret.png", "refused"}, {"textures", "refused"},   {"pipe.png", "refused"},
    };
    SideFiles files("assets/A/models/ship.obj");
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(Read(files.OpenNamed(entry.name)), entry.served);
    }
}

// The rows show the order of preference: the model's own name beats a role, as crate.png does
// diffuse.png, and the name joined with a role beats a role alone. Normal maps, masks and files
// that are not pictures are passed over even when nothing else is left.
TEST(ModelTextureChoiceTest, APictureNamedAfterTheModelOrByItsRole) {
    const struct {
        std::vector<std::string> names;
        const char* chosen;  // nullptr for none
    } cases[] = {
        {{"crate.obj", "crate.mtl", "diffuse.png", "crate.png"}, "crate.png"},
        {{"diffuse.png", "Crate_Diff.TGA"}, "Crate_Diff.TGA"},
        {{"albedo.jpg", "crate_d.png", "crate_normal.png"}, "crate_d.png"},
        {{"normal.png", "Diffuse.png", "specular.png"}, "Diffuse.png"},
        {{"color.png", "base_color.png"}, "base_color.png"},
        {{"crate_normal.png", "crate.wav", "notes.txt", "col.ttf"}, nullptr},
        {{"mask.png", "norm.png", "skin.png"}, "skin.png"},
        {{"diffuse.obj", "normal.png"}, nullptr},
    };
    for (const auto& example : cases) {
        const std::optional<std::string> chosen = ModelTextureChoice("crate", example.names);
        // No choice and a null expectation both become "none", so they can be compared as text and
        // a failure prints something readable.
        EXPECT_EQ(chosen.value_or("none"), example.chosen ? example.chosen : "none")
            << example.names.front();
    }
}

TEST_F(SideFilesTest, AFileOutsideAnAuthorFolderGetsNoOtherFiles) {
    WriteFile("loose.obj", "v 0 0 0\n");
    // None of these has the form assets/author/file; the last has an empty author. secret.png does
    // lie beside loose.obj, so there the refusal is not due to a missing file.
    for (const char* model : {"loose.obj", "assets/loose.obj", "/tmp/x.obj", "assets//x.obj"}) {
        SCOPED_TRACE(model);
        SideFiles files(model);
        EXPECT_EQ(Served(files, "secret.png"), "refused");
    }
}

}  // namespace
