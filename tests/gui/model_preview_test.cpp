#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness/media_files.h"
#include "support/frame_fixture.h"

namespace {

// A cube two units a side around the origin: its corners, and its six faces
// as quads, all in one material.
const char* const CUBE_CORNERS =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
    "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
const char* const CUBE_FACES =
    "f 1/1 4/4 3/3 2/2\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\n"
    "f 4/1 8/2 7/3 3/4\nf 1/1 5/2 8/3 4/4\nf 2/1 3/2 7/3 6/4\n";

// An OBJ cube whose one material has the diffuse colour and texture given
// (no texture when `texture` is empty), with its library of the same name
// beside it: one asset, which the preview shows as the model.
void WriteObjCube(const std::string& path, const std::string& diffuse,
                  const std::string& texture = "") {
    const std::string stem = path.substr(0, path.size() - 4);
    const std::string library = stem.substr(stem.rfind('/') + 1) + ".mtl";
    WriteFile(path, "mtllib " + library + "\n" + CUBE_CORNERS + "usemtl paint\n" + CUBE_FACES);
    WriteFile(stem + ".mtl", "newmtl paint\nKd " + diffuse + "\n" +
                                 (texture.empty() ? "" : "map_Kd " + texture + "\n"));
}

// A binary STL of a tetrahedron: no colours, no materials.
// A tetrahedron whose apex is `height` up the Z axis, as STL files stand.
void WriteBinaryStl(const std::string& path, float height = 1) {
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, height}};
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    std::string bytes(80, ' ');
    const std::uint32_t count = 4;
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const auto& face : faces) {
        const float normal[3] = {0, 0, 0};  // readers work it out
        bytes.append(reinterpret_cast<const char*>(normal), sizeof normal);
        for (const int corner : face) {
            bytes.append(reinterpret_cast<const char*>(corners[corner]), sizeof corners[corner]);
        }
        bytes.append(2, '\0');
    }
    WriteFile(path, bytes);
}

void WriteSolidPng(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), r, g, b);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

// How many pixels of the picture's centre (its middle third each way) pass `test`.
template <typename Test>
int CentrePixels(const wxImage& image, Test test) {
    int count = 0;
    for (int y = image.GetHeight() / 3; y < 2 * image.GetHeight() / 3; ++y) {
        for (int x = image.GetWidth() / 3; x < 2 * image.GetWidth() / 3; ++x) {
            count += test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool IsGrey(int r, int g, int b) {
    return std::abs(r - 128) <= 6 && std::abs(g - 128) <= 6 && std::abs(b - 128) <= 6;
}

// The names of the files opened in a folder, by any process, from its
// creation on: what the kernel reports, whoever asked.
class OpenedFiles {
  public:
    explicit OpenedFiles(const std::vector<std::string>& folders)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& folder : folders) inotify_add_watch(m_fd, folder.c_str(), IN_OPEN);
    }
    ~OpenedFiles() { close(m_fd); }
    std::vector<std::string> Take() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) names.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

  private:
    int m_fd;
};

class ModelPreviewTest : public FrameTest {
  protected:
    wxImage Thumbnail() { return Probe().ThumbBitmap()->GetBitmap().ConvertToImage(); }
    testing::AssertionResult FactsEndWith(const std::string& end) {
        const std::string facts = Probe().FullFacts()->GetLabel().utf8_string();
        if (facts.size() >= end.size() &&
            facts.compare(facts.size() - end.size(), end.size(), end) == 0) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "the facts read \"" << facts << "\"";
    }
};

// A red cube and an STL without colours are drawn in both panes on grey,
// with the facts under the full picture, both in view; nothing plays, and a sound that
// was playing stops.
TEST_F(ModelPreviewTest, ModelsAreDrawnInTheirColoursAndNothingPlays) {
    WriteWav("assets/A/beep.wav", 4.0);
    MakeFolders("assets/B/crates");
    WriteObjCube("assets/B/crates/crate.obj", "1 0 0");
    WriteBinaryStl("assets/B/spike.stl");
    OpenFrame();
    wxMediaCtrl* media = Probe().Media();
    ASSERT_NE(media, nullptr);
    ClickRow(RowOf("A/beep"));
    ASSERT_TRUE(PumpUntil([media] { return media->GetState() == wxMEDIASTATE_PLAYING; }));

    ClickRow(RowOf("B/crates/crate"));
    const wxImage thumbnail = Thumbnail();
    ASSERT_TRUE(thumbnail.IsOk()) << "no thumbnail";
    const wxSize pane = Probe().ThumbPanel()->GetClientSize();
    EXPECT_EQ(thumbnail.GetSize(), pane);
    const int centre = (pane.x / 3) * (pane.y / 3);
    EXPECT_GT(
        CentrePixels(thumbnail, [](int r, int g, int b) { return r > 150 && g < 40 && b < 40; }),
        centre / 4)
        << "the cube is not red";
    EXPECT_TRUE(IsGrey(thumbnail.GetRed(2, 2), thumbnail.GetGreen(2, 2), thumbnail.GetBlue(2, 2)));
    const wxImage& full = Probe().FullBitmap()->GetImage();
    ASSERT_TRUE(full.IsOk());
    // Drawn at 768 a side, and fitted into the full pane with its facts in
    // view under it, no scrolling needed.
    const wxRect view = Probe().FullScroll()->GetScreenRect();
    EXPECT_EQ(full.GetWidth(), full.GetHeight());
    EXPECT_LE(full.GetWidth(), 768);
    EXPECT_TRUE(view.Contains(Probe().FullBitmap()->GetScreenRect())) << "the model is cut off";
    EXPECT_TRUE(view.Contains(Probe().FullFacts()->GetScreenRect())) << "the facts are out of view";
    EXPECT_TRUE(Probe().FullFacts()->IsShown());
    EXPECT_EQ(Probe().FullFacts()->GetLabel().utf8_string(),
              "12 triangles \u00B7 24 vertices \u00B7 1 material \u00B7 2 \u00D7 2 \u00D7 2");
    EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
    EXPECT_FALSE(Probe().StopButton()->IsEnabled());
    EXPECT_TRUE(PumpUntil([media] { return media->GetState() != wxMEDIASTATE_PLAYING; }));

    ClickRow(RowOf("B/spike"));
    const wxImage spike = Thumbnail();
    ASSERT_TRUE(spike.IsOk());
    EXPECT_GT(CentrePixels(spike, [](int r, int g, int b) { return !IsGrey(r, g, b); }),
              centre / 10)
        << "nothing drawn in the middle";
    EXPECT_NE(Probe().FullFacts()->GetLabel().Find("4 triangles"), wxNOT_FOUND);
    EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
    PumpFor(300);
    EXPECT_NE(media->GetState(), wxMEDIASTATE_PLAYING);
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
}

// A texture that does not resolve where the model says is looked for as a
// person would: the missing library's skin by its role beside the model,
// another machine's path by its name beneath the author folder. The facts
// say they were found by name.
TEST_F(ModelPreviewTest, TexturesAreFoundByNameWhereTheModelDoesNotLeadToThem) {
    MakeFolders("assets/Kit/skins");
    MakeFolders("assets/Kit/models/tree");
    MakeFolders("assets/Kit/models/rock");
    // Its library never shipped; a skin lies beside it.
    WriteFile("assets/Kit/models/tree/tree.obj",
              "mtllib model.mtl\n" + std::string(CUBE_CORNERS) + "usemtl skin\n" + CUBE_FACES);
    WriteSolidPng("assets/Kit/models/tree/diffuse.png", 0, 0, 255);
    // Its library names a texture on the author's own machine.
    WriteObjCube("assets/Kit/models/rock/rock.obj", "1 1 1",
                 "C:\\Users\\artist\\Kit\\skins\\Granite.png");
    WriteSolidPng("assets/Kit/skins/granite.png", 0, 0, 255);
    OpenFrame();
    const auto blue = [](int r, int g, int b) { return b > 150 && r < 40 && g < 40; };
    const struct {
        const char* asset;
        const char* facts;
    } models[] = {
        {"Kit/models/tree/tree", " \u00B7 1 texture found by name"},
        {"Kit/models/rock/rock", " \u00B7 1 of 1 texture found \u00B7 1 texture found by name"},
    };
    for (const auto& model : models) {
        SCOPED_TRACE(model.asset);
        ClickRow(RowOf(model.asset));
        ASSERT_TRUE(Thumbnail().IsOk());
        EXPECT_GT(CentrePixels(Thumbnail(), blue), 100) << "its texture is not drawn";
        EXPECT_TRUE(FactsEndWith(model.facts));
    }
}

// Textures are read beneath the model's author folder, and from nowhere
// else however the name leads there: climbing out, an absolute name, a
// link. The kernel's record of opens shows what was read.
TEST_F(ModelPreviewTest, TexturesOutsideTheAuthorFolderAreNeverOpened) {
    MakeFolders("assets/Thief/models");
    MakeFolders("assets/Thief/textures");
    WriteSolidPng("secret.png", 0, 255, 0);
    WriteSolidPng("assets/Thief/textures/blue.png", 0, 0, 255);
    const std::string secret = m_folder.Path() + "/secret.png";
    ASSERT_EQ(symlink(secret.c_str(), "assets/Thief/models/link.png"), 0);
    WriteObjCube("assets/Thief/models/honest.obj", "1 1 1", "../textures/blue.png");
    WriteObjCube("assets/Thief/models/climbing.obj", "1 1 1", "../../../secret.png");
    WriteObjCube("assets/Thief/models/absolute.obj", "1 1 1", secret);
    WriteObjCube("assets/Thief/models/linked.obj", "1 1 1", "link.png");
    OpenFrame();
    OpenedFiles opened({m_folder.Path(), m_folder.Path() + "/assets/Thief/textures"});
    const auto blue = [](int r, int g, int b) { return b > 150 && r < 40 && g < 40; };
    const auto green = [](int r, int g, int b) { return g > 150 && r < 80 && b < 80; };

    ClickRow(RowOf("Thief/models/honest"));
    ASSERT_TRUE(Thumbnail().IsOk());
    EXPECT_GT(CentrePixels(Thumbnail(), blue), 100)
        << "the texture in the author folder is not shown";
    const std::vector<std::string> honestOpens = opened.Take();
    EXPECT_NE(std::find(honestOpens.begin(), honestOpens.end(), "blue.png"), honestOpens.end())
        << "the kernel's record of opens does not work here";
    EXPECT_TRUE(FactsEndWith(" \u00B7 1 of 1 texture found"));

    for (const char* thief : {"climbing", "absolute", "linked"}) {
        SCOPED_TRACE(thief);
        ClickRow(RowOf(std::string("Thief/models/") + thief));
        ASSERT_TRUE(Thumbnail().IsOk()) << "the model is drawn, without its texture";
        EXPECT_EQ(CentrePixels(Thumbnail(), green), 0);
        EXPECT_EQ(CentrePixels(Probe().FullBitmap()->GetImage(), green), 0);
        EXPECT_TRUE(FactsEndWith(" \u00B7 0 of 1 texture found"));
        const std::vector<std::string> opens = opened.Take();
        EXPECT_EQ(std::find(opens.begin(), opens.end(), "secret.png"), opens.end());
    }
}

// Formats that assimp reads beyond the common ones are models too: an OFF
// cube is drawn with its facts, and so is a BVH motion, as the skeleton
// assimp builds for it, with its animation and bones.
TEST_F(ModelPreviewTest, EveryFormatAssimpReadsIsAModel) {
    WriteFile("assets/A/box.off",
              "OFF\n8 6 0\n"
              "-1 -1 -1\n1 -1 -1\n1 1 -1\n-1 1 -1\n-1 -1 1\n1 -1 1\n1 1 1\n-1 1 1\n"
              "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 2 3 7 6\n4 1 2 6 5\n4 0 4 7 3\n");
    WriteFile("assets/B/walk.bvh",
              "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
              "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
              "  End Site\n  {\n    OFFSET 0 1 0\n  }\n}\n"
              "MOTION\nFrames: 1\nFrame Time: 0.033\n0 0 0 0 0 0\n");
    OpenFrame();
    ClickRow(RowOf("A/box"));
    ASSERT_TRUE(Thumbnail().IsOk()) << "the OFF cube is not drawn";
    EXPECT_TRUE(Probe().FullBitmap()->GetImage().IsOk());
    const std::string facts = Probe().FullFacts()->GetLabel().utf8_string();
    EXPECT_EQ(facts.rfind("12 triangles \u00B7 ", 0), 0u) << facts;
    EXPECT_FALSE(Probe().PlayButton()->IsEnabled());

    ClickRow(RowOf("B/walk"));
    ASSERT_TRUE(Thumbnail().IsOk()) << "the BVH skeleton is not drawn";
    const std::string walk = Probe().FullFacts()->GetLabel().utf8_string();
    const std::string end = " \u00B7 1 animation \u00B7 2 bones";
    EXPECT_EQ(walk.substr(walk.size() - std::min(walk.size(), end.size())), end);
}

// An STL is Z-up: a spike along its Z axis stands in both panes, taller
// than it is wide, its apex at the top.
// A Half-Life model keeps its textures in NAMEt.mdl and its animations in
// NAME01.mdl beside it, which assimp finds only when it reads the model
// under its own name.
TEST_F(ModelPreviewTest, AModelIsReadUnderItsOwnName) {
    const std::string folder = "/usr/share/assimp/models/MDL/MDL (HL1)/";
    for (const char* name : {"man.mdl", "manT.mdl", "man01.mdl"}) {
        WriteFile(std::string("assets/A/") + name, ReadFile(folder + name));
    }
    OpenFrame();
    ClickRow(RowOf("A/man"));
    ASSERT_TRUE(Thumbnail().IsOk()) << "the Half-Life model is not drawn";
    const std::string facts = Probe().FullFacts()->GetLabel().utf8_string();
    EXPECT_NE(facts.find(" \u00B7 3 of 3 textures found"), std::string::npos) << facts;
}

TEST_F(ModelPreviewTest, AZUpStlStandsUpright) {
    WriteBinaryStl("assets/A/spire.stl", 6);
    OpenFrame();
    ClickRow(RowOf("A/spire"));
    for (const wxImage& picture : {Thumbnail(), Probe().FullBitmap()->GetImage()}) {
        ASSERT_TRUE(picture.IsOk());
        wxRect ink;
        long inkInTopHalf = 0, inkInBottomHalf = 0;
        for (int y = 0; y < picture.GetHeight(); ++y) {
            for (int x = 0; x < picture.GetWidth(); ++x) {
                if (IsGrey(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y))) {
                    continue;
                }
                ink = ink.IsEmpty() ? wxRect(x, y, 1, 1) : ink.Union(wxRect(x, y, 1, 1));
                ++(y < picture.GetHeight() / 2 ? inkInTopHalf : inkInBottomHalf);
            }
        }
        EXPECT_GT(ink.height, 2 * ink.width) << "the spire lies down";
        // The apex is thin and the base broad.
        EXPECT_LT(inkInTopHalf, inkInBottomHalf);
    }
}

// A damaged model shows no picture, as a damaged picture does, and says
// why in one line; the next selection shows its picture and its facts.
TEST_F(ModelPreviewTest, DamagedModelsShowNothingAndThePreviewGoesOn) {
    WriteFile("assets/A/broken.glb", std::string("glTF\2\0\0\0\x40\0\0\0", 12) + "JSON{{{{");
    WriteFile("assets/A/empty.obj", "# nothing but a comment\n");
    WriteFile("assets/A/faceless.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    WriteFile("assets/A/lying.fbx",
              std::string("Kaydara FBX Binary  \0\x1a\0", 23) + std::string(64, '\xff'));
    WritePng("assets/B/grass.png", 40, 30);
    OpenFrame();
    const std::string unread =
        "Not drawn: assimp cannot read this model, or it is beyond the limits.";
    const std::string empty = "Nothing to draw: assimp found no triangles in this model.";
    const struct {
        const char* model;
        std::string says;
    } models[] = {
        {"A/broken", unread}, {"A/empty", empty}, {"A/faceless", empty}, {"A/lying", unread}};
    for (const auto& model : models) {
        SCOPED_TRACE(model.model);
        ClickRow(RowOf(model.model));
        EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize());
        EXPECT_FALSE(Probe().ThumbBitmap()->GetBitmap().IsOk());
        EXPECT_TRUE(Probe().FullFacts()->IsShown());
        EXPECT_EQ(Probe().FullFacts()->GetLabel().utf8_string(), model.says);
        EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
    }
    ClickRow(RowOf("B/grass"));
    EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize(40, 30));
    // The picture's own facts, nothing of a model's.
    EXPECT_EQ(Probe().FullFacts()->GetLabel().utf8_string(),
              "40 \u00D7 30 \u00B7 PNG 8-bit RGB \u00B7 no alpha");
}

}  // namespace
