#include <gtest/gtest.h>

#include "store/annotation_store.h"

namespace {

AssetRecord Annotation(int rating, const char* tags, const char* notes) {
    AssetRecord record;
    record.rating = rating;
    SetTagsText(record, tags);
    record.notes = notes;
    return record;
}

// The merge tells this run's edits from another writer's by the base each
// edit keeps: the record as the file had it before the first change.
TEST(AnnotationStore, EditsKeepTheBaseTheFileHadUntilTheNextSave) {
    AnnotationStore store;
    EXPECT_FALSE(store.TakeFromFile("A/x", Annotation(0, "", "")));
    EXPECT_TRUE(store.TakeFromFile("A/x", Annotation(2, "wood", "read")));
    EXPECT_EQ(store.EditBase("A/x"), nullptr);

    store.SetNotes("A/x", "typed");
    store.SetRating("A/x", 5);
    store.SetTagsText("A/x", "Stone");
    ASSERT_NE(store.EditBase("A/x"), nullptr);
    EXPECT_TRUE(SameAnnotation(*store.EditBase("A/x"), Annotation(2, "wood", "read")));
    EXPECT_TRUE(SameAnnotation(store["A/x"], Annotation(5, "stone", "typed")));

    // A record the file has never had is measured against nothing.
    store.SetAnnotation("A/new", Annotation(1, "t", "n"));
    store.RebaseEditsOnEmpty();
    EXPECT_TRUE(SameAnnotation(*store.EditBase("A/new"), AssetRecord()));

    // Taking the file's version ends the edit; a save ends them all.
    EXPECT_TRUE(store.TakeFromFile("A/x", Annotation(3, "", "theirs")));
    EXPECT_EQ(store.EditBase("A/x"), nullptr);
    store.AllSaved();
    EXPECT_EQ(store.EditBase("A/new"), nullptr);
    EXPECT_EQ(store.size(), 2u);
}

// The scan's extensions are no annotation: they never make an edit.
TEST(AnnotationStore, ExtensionsAreNoEdit) {
    AnnotationStore store;
    const AnnotationStore::const_iterator entry = store.Entry("A/laser");
    store.ExtensionsOf(entry).Add(wxString("WAV"));
    EXPECT_NE(store["A/laser"].extensions.Find("wav"), nullptr);
    EXPECT_EQ(store.EditBase("A/laser"), nullptr);
    EXPECT_EQ(store.Entry("A/laser"), entry);
}

}  // namespace
