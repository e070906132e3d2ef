// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"
#include "toolkit/Extensions/ComponentExtensions.h"
#include "toolkit/Extensions/SceneObjectM.h"
#include "toolkit/Extensions/TransformExtensions.h"

using engine::Log;
using engine::LogLevel;
using engine::SceneObject;
using engine::Transform;
using namespace toolkit;

namespace lookup_kinds {
// Label and Sprite are empty and serve as two distinct types to search for. Their bare names
// matter: the log messages expected below contain them without the namespace.
struct Label : engine::Component {};
struct Sprite : engine::Component {};
}  // namespace lookup_kinds
using lookup_kinds::Label;
using lookup_kinds::Sprite;

namespace {

// Receiver with children A and B; A has A1 whose child is X; B has a child X.
struct Tree {
    // The members are built in this order, each parent before its children. A is created before B,
    // and the searches below rely on that order to decide which X is found first.
    testing_support::TestWorld test;
    SceneObject& receiver = test.scene.CreateObject("Receiver");
    SceneObject& a = receiver.CreateChild("A");
    SceneObject& b = receiver.CreateChild("B");
    SceneObject& a1 = a.CreateChild("A1");
    SceneObject& a1x = a1.CreateChild("X");
    SceneObject& bx = b.CreateChild("X");
};

// Full paths tell the two objects named X apart and make a failed comparison readable.
std::vector<std::string> Paths(const std::vector<Transform*>& found) {
    std::vector<std::string> paths;
    for (Transform* t : found) paths.push_back(t->sceneObject().path());
    return paths;
}

}  // namespace

// --- TransformExtensions searches ----------------------------------------------------------------

TEST(TransformExtensionsLookup, FirstChildScansEachLevelThenDescendsChildByChild) {
    Tree tree;
    // Neither A nor B matches, so the search goes into A and all the way down before it looks at
    // B. It therefore finds Receiver/A/A1/X, although Receiver/B/X is one level nearer.
    EXPECT_EQ(TransformExtensions::FindFirstChildByName(tree.receiver.transform(), "X"), &tree.a1x.transform());
    EXPECT_EQ(TransformExtensions::FindFirstChildByName(tree.receiver.transform(), "A1"), &tree.a1.transform());
    EXPECT_EQ(TransformExtensions::FindFirstChildByName(tree.receiver.transform(), "x"), nullptr);  // case-sensitive

    // A matching direct child wins over any deeper match, and the first of two same-named children.
    SceneObject& directX = tree.receiver.CreateChild("X");
    tree.receiver.CreateChild("X");
    EXPECT_EQ(TransformExtensions::FindFirstChildByName(tree.receiver.transform(), "X"), &directX.transform());
}

TEST(TransformExtensionsLookup, FirstChildNeverReturnsTheReceiverButSeesInactiveChildren) {
    Tree tree;
    EXPECT_EQ(TransformExtensions::FindFirstChildByName(tree.a1x.transform(), "X"), nullptr);  // no children
    EXPECT_EQ(TransformExtensions::FindFirstChildByName(tree.receiver.transform(), "Receiver"), nullptr);
    // Being inactive does not hide B from a search that starts at its parent.
    tree.b.SetActive(false);
    EXPECT_EQ(TransformExtensions::FindFirstChildByName(tree.receiver.transform(), "B"), &tree.b.transform());
}

TEST(TransformExtensionsLookup, ChildrenByNameListsEachLevelBeforeItsSubtrees) {
    Tree tree;
    EXPECT_EQ(Paths(TransformExtensions::FindChildrenByName(tree.receiver.transform(), "X")),
              (std::vector<std::string>{"Receiver/A/A1/X", "Receiver/B/X"}));
    tree.receiver.CreateChild("X");
    // The new X was created last but is listed first, because all direct children are compared
    // before the search enters A and then B.
    EXPECT_EQ(Paths(TransformExtensions::FindChildrenByName(tree.receiver.transform(), "X")),
              (std::vector<std::string>{"Receiver/X", "Receiver/A/A1/X", "Receiver/B/X"}));
    EXPECT_TRUE(TransformExtensions::FindChildrenByName(tree.receiver.transform(), "None").empty());
}

TEST(TransformExtensionsLookup, ContainsNameMatchesAtEveryDepth) {
    testing_support::TestWorld test;
    SceneObject& dialog = test.scene.CreateObject("Dialog");
    SceneObject& frame = dialog.CreateChild("Frame");
    dialog.CreateChild("Title");
    SceneObject& ok = frame.CreateChild("OkButton");
    frame.CreateChild("CancelButton");
    // Frame and Title do not contain the text, so the search enters Frame, where OkButton was
    // created before CancelButton.
    EXPECT_EQ(TransformExtensions::FindFirstChildThatContainsName(dialog.transform(), "Button"), &ok.transform());
    EXPECT_EQ(TransformExtensions::FindFirstChildThatContainsName(dialog.transform(), "button"), nullptr);
    // The empty text is in every name: the first child scanned.
    EXPECT_EQ(TransformExtensions::FindFirstChildThatContainsName(dialog.transform(), ""), &frame.transform());
}

TEST(TransformExtensionsLookup, SiblingOrParentClimbsButNeverComparesTheTop) {
    Tree tree;
    const Transform& start = tree.a1x.transform();
    // A root has no parent whose children could be scanned, so not even its own name matches.
    EXPECT_EQ(TransformExtensions::FindSiblingOrParent(tree.receiver.transform(), "Receiver"), nullptr);  // a root
    EXPECT_EQ(TransformExtensions::FindSiblingOrParent(start, "X"), &start);                                // itself
    // The search compares the children of the start's parent, then climbs one level and does the
    // same. X is alone on its level, so A1 is found on the next.
    EXPECT_EQ(TransformExtensions::FindSiblingOrParent(start, "A1"), &tree.a1.transform());
    // Two levels up the scan covers A and then B, so a sibling of an ancestor can be the result.
    EXPECT_EQ(TransformExtensions::FindSiblingOrParent(start, "B"), &tree.b.transform());
    EXPECT_EQ(TransformExtensions::FindSiblingOrParent(start, "Receiver"), nullptr);  // the topmost

    // An earlier sibling of the same name comes first.
    SceneObject& sibling = tree.b.CreateChild("X");
    tree.b.CreateChild("Y");
    // Y is the last child of B and comes after both objects named X, which makes it a start that
    // is not the first on its level.
    const Transform& later = tree.b.children().back()->transform();
    EXPECT_EQ(TransformExtensions::FindSiblingOrParent(tree.bx.transform(), "X"), &tree.bx.transform());
    // The start gets no preference over its siblings: the scan follows child order, and the X made
    // with the tree comes before the one added here.
    EXPECT_EQ(TransformExtensions::FindSiblingOrParent(sibling.transform(), "X"), &tree.bx.transform());

    EXPECT_EQ(TransformExtensions::FindSiblingOrParentThatContainsName(start, "1"), &tree.a1.transform());
    // Every name contains the empty text, so the first child of B wins and not the start itself.
    EXPECT_EQ(TransformExtensions::FindSiblingOrParentThatContainsName(later, ""), &tree.bx.transform());
    // Only the root's name contains this text, and the climb ends before comparing the root.
    EXPECT_EQ(TransformExtensions::FindSiblingOrParentThatContainsName(start, "Recei"), nullptr);
}

TEST(TransformExtensionsLookup, ComponentInSiblingOrParent) {
    Tree tree;
    tree.receiver.AddComponent<Label>();  // the topmost: never looked at
    EXPECT_EQ(TransformExtensions::FindComponentInSiblingOrParent<Label>(tree.a1x.transform()), nullptr);

    // The label is added nearer to the start each time, first on B, then on A1, then on the start
    // itself. Each new one must replace the previous result, as the nearest level wins.
    Label& onB = tree.b.AddComponent<Label>();
    EXPECT_EQ(TransformExtensions::FindComponentInSiblingOrParent<Label>(tree.a1x.transform()), &onB);
    Label& onA1 = tree.a1.AddComponent<Label>();
    EXPECT_EQ(TransformExtensions::FindComponentInSiblingOrParent<Label>(tree.a1x.transform()), &onA1);
    Label& own = tree.a1x.AddComponent<Label>();
    EXPECT_EQ(TransformExtensions::FindComponentInSiblingOrParent<Label>(tree.a1x.transform()), &own);
    // The receiver carries a Label of its own, but as a root it is not examined even when the
    // search starts there.
    EXPECT_EQ(TransformExtensions::FindComponentInSiblingOrParent<Label>(tree.receiver.transform()), nullptr);

    // The log is shared by the whole program, so entries left by earlier code would upset the
    // counts below.
    Log::Clear();
    EXPECT_EQ(TransformExtensions::FindRequiredComponentInSiblingOrParent<Label>(tree.a1x.transform()), &own);
    EXPECT_TRUE(Log::Entries().empty());
    // A missing required component is not an exception: the caller gets null and a single error is
    // logged, so the result still has to be checked.
    EXPECT_EQ(TransformExtensions::FindRequiredComponentInSiblingOrParent<Sprite>(tree.a1x.transform()), nullptr);
    ASSERT_EQ(Log::Entries().size(), 1u);
    // The message names the type searched for and the object where the search started, by its name
    // alone and not its path.
    EXPECT_EQ(Log::Entries()[0].message, "Sprite IS REQUIRED FOR X");
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
}

TEST(TransformExtensionsLookup, DestroyAllChildren) {
    Tree tree;
    TransformExtensions::DestroyAllChildren(tree.a1x.transform());  // none: nothing happens
    // These turn false when their objects are destroyed; the plain references in the tree must not
    // be used after that. A1 is included to show that grandchildren go with their parents.
    engine::Ref<SceneObject> a(&tree.a), b(&tree.b), a1(&tree.a1);
    TransformExtensions::DestroyAllChildren(tree.receiver.transform());
    // The checks wait for a world step, so they do not require the children to vanish within the
    // call itself.
    tree.test.world.Step(0.016f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(a1);
    EXPECT_EQ(tree.receiver.childCount(), 0u);
}

// --- ComponentExtensions -------------------------------------------------------------------------

namespace {
// The Sprite on Dialog is the component the lookups start from, while the one Label sits two
// levels below it on Text. A lookup that finds the Label must really have left its own object. As
// in Tree, members must stay declared after those they use.
struct Dialog {
    testing_support::TestWorld test;
    SceneObject& canvas = test.scene.CreateObject("Canvas");
    SceneObject& dialog = canvas.CreateChild("Dialog");
    SceneObject& body = dialog.CreateChild("Body");
    SceneObject& text = body.CreateChild("Text");
    Sprite& receiver = dialog.AddComponent<Sprite>();
    Label& label = text.AddComponent<Label>();
};
}  // namespace

TEST(ComponentExtensions, PlainLookupsAreSilent) {
    Dialog d;
    Log::Clear();
    // The path starts at the top of the scene and not at the receiver: Canvas is the receiver's
    // own parent.
    EXPECT_EQ(ComponentExtensions::GetComponent<Label>(d.receiver, "Canvas/Dialog/Body/Text"), &d.label);
    EXPECT_EQ(ComponentExtensions::GetComponent<Label>(d.receiver, "Canvas/Dialog"), nullptr);
    // An object that does not exist gives the same null as an object without the component, so the
    // caller cannot tell the two apart.
    EXPECT_EQ(ComponentExtensions::GetComponent<Label>(d.receiver, "Canvas/Missing"), nullptr);
    // The name is looked up at any depth; Text is a grandchild of the receiver.
    EXPECT_EQ(ComponentExtensions::GetComponentInChild<Label>(d.receiver, "Text"), &d.label);
    // Body is found but has no Label. The lookup stops there and does not go on to the Text below
    // it.
    EXPECT_EQ(ComponentExtensions::GetComponentInChild<Label>(d.receiver, "Body"), nullptr);
    EXPECT_EQ(ComponentExtensions::GetComponentInChild<Label>(d.receiver, "Missing"), nullptr);
    EXPECT_TRUE(Log::Entries().empty());
}

TEST(ComponentExtensions, RequiredLookupsLogWhatIsMissing) {
    Dialog d;
    struct Case {
        const char* what;
        bool found;
        const char* line;  // nullptr: nothing logged
    };
    // The lookup is an argument, so it has already run and logged when the body starts. The auto*
    // parameter accepts results of either component type. A failed ASSERT leaves only this lambda,
    // which also skips the clearing at its end.
    auto run = [&](const Case& c, auto* result) {
        EXPECT_EQ(result != nullptr, c.found) << c.what;
        if (c.line) {
            ASSERT_EQ(Log::Entries().size(), 1u) << c.what;
            EXPECT_EQ(Log::Entries()[0].message, c.line);
            EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
        } else {
            EXPECT_TRUE(Log::Entries().empty()) << c.what;
        }
        // Clearing here gives the next lookup an empty log, so each case is judged by its own
        // entries alone.
        Log::Clear();
    };
    Log::Clear();
    run({"own", true, nullptr}, ComponentExtensions::GetRequiredComponent<Sprite>(d.receiver));
    run({"own missing", false, "Label IS REQUIRED FOR Dialog"}, ComponentExtensions::GetRequiredComponent<Label>(d.receiver));
    run({"path", true, nullptr}, ComponentExtensions::GetRequiredComponent<Label>(d.receiver, "Canvas/Dialog/Body/Text"));
    // When a path was given, the message shows that path and not the name of the receiver.
    run({"path without component", false, "Label IS REQUIRED FOR Canvas/Dialog/Body"},
        ComponentExtensions::GetRequiredComponent<Label>(d.receiver, "Canvas/Dialog/Body"));
    // An object that cannot be found gets a different message from a missing component, and here
    // the component's type is not mentioned.
    run({"missing path", false, "Canvas/Nothing NOT FOUND IN SCENE"},
        ComponentExtensions::GetRequiredComponent<Label>(d.receiver, "Canvas/Nothing"));
    run({"child", true, nullptr}, ComponentExtensions::GetRequiredComponentInChild<Label>(d.receiver, "Text"));
    // For a missing child the message names the receiver, and the child's name does not appear in
    // it.
    run({"missing child", false, "Label IS REQUIRED FOR Dialog"},
        ComponentExtensions::GetRequiredComponentInChild<Label>(d.receiver, "Scrollbar"));
}

// --- SceneObjectM --------------------------------------------------------------------------------

TEST(SceneObjectM, GetComponentOnObjectByPath) {
    Dialog d;
    // There is no receiver here, so the path alone leads to the object.
    EXPECT_EQ(SceneObjectM::GetComponentOnObject<Label>("Canvas/Dialog/Body/Text"), &d.label);
    EXPECT_EQ(SceneObjectM::GetComponentOnObject<Label>("Canvas/Dialog"), nullptr);
    EXPECT_EQ(SceneObjectM::GetComponentOnObject<Label>("Nowhere"), nullptr);
    // The search does not end with the first scene: an object that exists only in a second one is
    // found as well.
    engine::Scene& second = d.test.world.CreateScene("Second");
    Label& elsewhere = second.CreateObject("Other").AddComponent<Label>();
    EXPECT_EQ(SceneObjectM::GetComponentOnObject<Label>("Other"), &elsewhere);
}

TEST(SceneObjectM, FindAnywhereSearchesUnderActiveObjectsOfEveryScene) {
    testing_support::TestWorld test;
    SceneObject& first = test.scene.CreateObject("First");
    SceneObject& deep = first.CreateChild("Hidden").CreateChild("Target");
    // Hidden is switched off, which makes the Target below it inactive too, while the root First
    // stays active.
    first.GetChild(0)->SetActive(false);
    SceneObject& sleeping = test.scene.CreateObject("Sleeping");
    sleeping.CreateChild("OnlyUnderInactive");
    // Here the root itself is inactive, so neither it nor the child below it may be found.
    sleeping.SetActive(false);
    // A second, active Target comes later among the roots and must lose to the one hidden under
    // First.
    test.scene.CreateObject("Target");
    engine::Scene& second = test.world.CreateScene("Second");
    SceneObject& other = second.CreateObject("Other");

    // The first active root's subtree (inactive parts included) comes before a later root.
    EXPECT_EQ(SceneObjectM::FindAnywhere("Target"), &deep);
    EXPECT_EQ(SceneObjectM::FindAnywhere("First"), &first);
    EXPECT_EQ(SceneObjectM::FindAnywhere("Other"), &other);
    EXPECT_EQ(SceneObjectM::FindAnywhere("Sleeping"), nullptr);
    EXPECT_EQ(SceneObjectM::FindAnywhere("OnlyUnderInactive"), nullptr);
    EXPECT_EQ(SceneObjectM::FindAnywhere("Missing"), nullptr);

    // Objects kept across scene loads are part of the loaded scenes too.
    SceneObject& kept = second.CreateObject("Kept");
    test.world.DontDestroyOnLoad(kept);
    EXPECT_EQ(SceneObjectM::FindAnywhere("Kept"), &kept);
}
