/*
 * Checks that a behaviour tree comes out the same whether it is read from JSON or from the binary
 * form, and that broken data is refused with a message. A Host points its behaviour at an asset,
 * and the tree is read when CheckForSerialization or EnableBehavior is called. WriteBinary turns a
 * loaded behaviour back into data, so a tree can go from text to binary and back and be compared
 * field by field or byte by byte. The key hashes, version rules and JSON parser beneath this have
 * cases of their own. Stocked assets are checked by comparing a tree reset in place with one read
 * afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "battle/ai/TreeTestSupport.h"
#include "battle/ai/tasks/AiTasks.h"
#include "battle/ai/tree/Composites.h"
#include "common/LogCapture.h"

using namespace aitest;

namespace {

// A field's key is its type's name joined to its own, as in "Int32waitTime". The script holds task
// statuses by number: 1 is failure, 2 success, 3 running. ExpectSameTree repeats these values, so
// the two have to change together.
const std::string kTree =
    "{\"Variables\":[{\"Type\":\"TreeWright.Runtime.SharedInt\",\"Name\":\"hp\",\"IsShared\":true,\"Int32mValue\":7}],"
    "\"RootTask\":" +
    T(RT("Selector"), "root", "\"ID\":1,\"AbortTypeabortType\":\"Both\"",
      T(RT("Wait"), "wait", "\"ID\":2,\"Int32waitTime\":1500,\"BooleanrandomWait\":true,\"Int32randomWaitMax\":9") + "," +
          T("ScriptAction", "act", "\"ID\":3,\"Instant\":false,\"List`1script\":[3,1,2]")) +
    ",\"DetachedTasks\":[" + T(RT("Wait"), "loose", "\"ID\":4") + "]}";

class TreeAssetTest : public ::testing::Test {
protected:
    // The test tasks must be registered before a tree is read, because a class the registry does
    // not know becomes an UnknownTask.
    void SetUp() override { RegisterTestTasks(); }
    BehaviorManager manager;
    ManualContext context{1};
};

// An ASSERT in a helper returns from the helper only, so a caller goes on to its next line after a
// failure here. It also requires the function to return void.
void ExpectSameTree(const Behavior& b) {
    const auto& src = b.mBehaviorSource;
    ASSERT_TRUE(src.rootTask);
    auto* root = dynamic_cast<Selector*>(src.rootTask.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->abortType, AbortType::Both);
    EXPECT_EQ(root->id, 1);
    ASSERT_EQ(root->children.size(), 2u);
    auto* wait = dynamic_cast<Wait*>(root->children[0].get());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->waitTime, 1500);
    EXPECT_TRUE(wait->randomWait);
    EXPECT_EQ(wait->randomWaitMax, 9);
    EXPECT_EQ(wait->friendlyName, "wait");
    auto* act = dynamic_cast<ScriptAction*>(root->children[1].get());
    ASSERT_NE(act, nullptr);
    EXPECT_FALSE(act->instant);
    // The order matters as well as the content: the action takes its statuses from the front, so
    // 3, 1, 2 has to come back as running, failure, success.
    EXPECT_EQ(act->script, (std::deque<TaskStatus>{TaskStatus::Running, TaskStatus::Failure, TaskStatus::Success}));
    ASSERT_EQ(src.detachedTasks.size(), 1u);
    EXPECT_EQ(src.detachedTasks[0]->id, 4);
    ASSERT_EQ(src.variables.size(), 1u);
    EXPECT_EQ(src.variables[0].name, "hp");
    // std::get throws if the variable was read as another type, so this checks the type along with
    // the value.
    EXPECT_EQ(std::get<int>(src.variables[0].value), 7);
}

TEST(TreeKeyHash, FastHashAndDigestHash) {
    EXPECT_EQ(FastHash(u""), 0u);
    EXPECT_EQ(FastHash(u"abc"), 781547u);
    // The same text must hash alike from UTF-16 and from UTF-8, or a key would depend on which of
    // the two forms computed it.
    EXPECT_EQ(FastHashUtf8("abc"), 781547u);
    // SHA-1("abc") = a9993e36...: the first four bytes little-endian.
    EXPECT_EQ(DigestHash("abc"), 0x363E99A9u);
    EXPECT_EQ(DigestHash(""), 0u);
    const VersionFlags fast = VersionFlags::From("1.5.11");
    // A key is the hash of the type plus the hash of the name plus a prefix, summed as unsigned
    // numbers that may wrap and then cast to a signed one. A field at the top of a task has the
    // prefix 0.
    EXPECT_EQ(FieldKey(fast, "Int32", "waitTime", 0),
              static_cast<std::int32_t>(FastHashUtf8("Int32") + FastHashUtf8("waitTime")));
    const VersionFlags digest = VersionFlags::From("1.5.10");
    // Version 1.5.10 still sums the digest hashes, and the prefix of 5 is simply added on top.
    EXPECT_EQ(FieldKey(digest, "Int32", "waitTime", 5),
              static_cast<std::int32_t>(DigestHash("Int32") + DigestHash("waitTime") + 5u));
}

TEST(TreeKeyHash, VersionFlags) {
    struct Case {
        const char* version;
        bool named, digest, fast;
        int stride;
    };
    // The rows sit on both sides of the changes: named keys are on at 1.5.7, the digest at 1.5.9,
    // the fast hash at 1.5.11, and curve keys shrink to 16 bytes at 1.5.12. The digest flag stays
    // set once the fast hash is on, so code that picks a hash has to look at the fast flag first.
    // 1.10.0 counts as later than 1.5.12 because parts compare as numbers, not as text.
    for (const Case& c : {Case{"1.5.6", false, false, false, 20}, Case{"1.5.7", true, false, false, 20},
                          Case{"1.5.9", true, true, false, 20}, Case{"1.5.11", true, true, true, 20},
                          Case{"1.5.12", true, true, true, 16}, Case{"1.10.0", true, true, true, 16}}) {
        const VersionFlags f = VersionFlags::From(c.version);
        EXPECT_EQ(f.namedKeys, c.named) << c.version;
        EXPECT_EQ(f.digestHash, c.digest) << c.version;
        EXPECT_EQ(f.fastHash, c.fast) << c.version;
        EXPECT_EQ(f.curveKeyStride, c.stride) << c.version;
    }
}

TEST(TreeKeyHash, CompareVersionsByNumberedPartsAndRefusesMalformedOnes) {
    struct Case {
        const char* a;
        const char* b;
        // Empty when either version is malformed, which is a different answer from 0 for equal
        // ones.
        std::optional<int> order;
    };
    // Missing parts count as zero, so "1.5" equals "1.5.0", and 10 beats 9 as a number. An empty
    // part, a letter or a suffix on either side refuses the whole comparison.
    const Case cases[] = {{"1.5.7", "1.5.7", 0},  {"1.5", "1.5.0", 0},   {"1.10", "1.9", 1}, {"1.5.6", "1.5.12", -1},
                          {"2", "1.99.99", 1},    {"0", "0.0.1", -1},    {"1.", "1", std::nullopt},
                          {".1", "1", std::nullopt}, {"1..2", "1", std::nullopt}, {"", "0", std::nullopt},
                          {"1.a", "1", std::nullopt}, {"9", "1.5-rc", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " / " << c.b;
        // Swapping the arguments has to flip the sign, while a refusal stays a refusal whichever
        // side the malformed version is on.
        const std::optional<int> back = c.order ? std::optional<int>(-*c.order) : std::nullopt;
        EXPECT_EQ(CompareVersions(c.b, c.a), back) << c.b << " / " << c.a;
    }
}

TEST(MiniJson, EdgeCases) {
    // An unknown escape such as \q is dropped together with its letter, so "f" reads as "A!". Of
    // two members with the same name the later one counts, so "a2" gives 2. A number with an
    // exponent can still be read as an int, so 1e3 gives 1000.
    auto v = JsonDeserialize("{\"a\":-Infinity,\"b\":Infinity,\"c\":12,\"d\":12.0,\"e\":1e3,\"f\":\"\\u0041\\q!\",\"a2\":1,\"a2\":2}");
    ASSERT_TRUE(v);
    EXPECT_TRUE(std::isinf(*v->Find("a")->Double()) && *v->Find("a")->Double() < 0);
    EXPECT_TRUE(std::isinf(*v->Find("b")->Double()));
    EXPECT_EQ(*v->Find("c")->Int(), 12);
    EXPECT_EQ(*v->Find("d")->Double(), 12.0);
    EXPECT_EQ(*v->Find("e")->Int(), 1000);
    EXPECT_EQ(*v->Find("f")->String(), "A!");
    EXPECT_EQ(*v->Find("a2")->Int(), 2);
    // An object left open and a bare word that is no JSON value give an empty result instead of a
    // partly read one.
    EXPECT_FALSE(JsonDeserialize("{\"a\":1"));
    EXPECT_FALSE(JsonDeserialize("{\"a\":nope}"));
}

TEST_F(TreeAssetTest, JsonTreeLoadsWithFieldsVariablesAndDetachedTasks) {
    Host host{manager, context};
    // The behaviour is given only a pointer and reads through it later, so the host keeps the
    // asset next to it.
    host.asset = TreeAsset::FromJson("t", kTree);
    host.behavior.SetExternalBehavior(&host.asset);
    ASSERT_TRUE(host.behavior.CheckForSerialization());
    ExpectSameTree(host.behavior);
}

TEST_F(TreeAssetTest, BinaryFormReadsBackForEveryKeyHash) {
    Host json{manager, context};
    json.asset = TreeAsset::FromJson("t", kTree);
    json.behavior.SetExternalBehavior(&json.asset);
    ASSERT_TRUE(json.behavior.CheckForSerialization());
    // The first version uses digest keys, the other two fast ones. This tree has no curve, so the
    // stride that separates 1.5.11 from 1.5.12 does not come into play here.
    for (const char* version : {"1.5.9", "1.5.11", "1.5.12"}) {
        const TaskSerializationData data = WriteBinary(json.behavior, version);
        EXPECT_EQ(data.types[0], "TreeWright.Runtime.Tasks.EntryTask");
        // Tasks are stored in order as entry, root, wait, act and loose. The root's parent is the
        // entry at 0, wait and act hang on the root at 1, and the entry and the detached task have
        // no parent, written as -1.
        EXPECT_EQ(data.parentIndex, (std::vector<int>{-1, 0, 1, 1, -1}));
        Host bin{manager, context};
        bin.asset = TreeAsset::FromBinary("t", data);
        bin.behavior.SetExternalBehavior(&bin.asset);
        ASSERT_TRUE(bin.behavior.CheckForSerialization()) << version;
        ExpectSameTree(bin.behavior);
        // Same bytes when written again.
        EXPECT_EQ(WriteBinary(bin.behavior, version).byteData, data.byteData) << version;
    }
}

TEST_F(TreeAssetTest, ListElementKeysUseTheDividedPrefixWithNamedKeys) {
    Host json{manager, context};
    json.asset = TreeAsset::FromJson("t", kTree);
    json.behavior.SetExternalBehavior(&json.asset);
    ASSERT_TRUE(json.behavior.CheckForSerialization());
    const TaskSerializationData data = WriteBinary(json.behavior, "1.5.12");
    const VersionFlags f = VersionFlags::From("1.5.12");
    const std::int32_t listKey = FieldKey(f, "List`1", "script", 0);
    // An element is keyed by its index as text, here "2" for the third, with a prefix made from
    // the list's own key. The division is on a signed number and rounds toward zero, so a reader
    // has to compute it in the same way to find the element.
    const std::int32_t third = FieldKey(f, "Int32", "2", listKey / 3);
    EXPECT_NE(std::find(data.fieldNameHash.begin(), data.fieldNameHash.end(), third), data.fieldNameHash.end());
}

TEST_F(TreeAssetTest, MalformedTreesAreRefusedWithClearErrors) {
    Host json{manager, context};
    json.asset = TreeAsset::FromJson("t", kTree);
    json.behavior.SetExternalBehavior(&json.asset);
    ASSERT_TRUE(json.behavior.CheckForSerialization());
    // Each case below damages its own copy of this good data in one place, so its message can be
    // tied to that one change.
    const TaskSerializationData good = WriteBinary(json.behavior, "1.5.12");

    struct Case {
        const char* what;
        TaskSerializationData data;
        const char* message;
    };
    std::vector<Case> cases;
    {
        auto d = good;
        d.parentIndex.pop_back();
        cases.push_back({"parent count", d, "parent index count does not match task list count"});
    }
    {
        auto d = good;
        // The data holds five tasks, so a parent at 9 points past the end of the list.
        d.parentIndex[2] = 9;
        cases.push_back({"parent out of range", d, "bad parent index 9"});
    }
    {
        auto d = good;
        // The positions still describe the full length, so reading runs out of bytes.
        d.byteData.resize(d.byteData.size() / 2);
        cases.push_back({"truncated", d, "truncated"});
    }
    {
        auto d = good;
        // Only the label changes. Version 1.5.6 is before named keys, so the hashed keys in this
        // data cannot belong to it.
        d.Version = "1.5.6";
        cases.push_back({"old hashed keys", d, "hashed field keys"});
    }
    for (auto& c : cases) {
        // A new capture for each round keeps a message from one case from satisfying the next.
        testcommon::LogCapture logs;
        Host bin{manager, context};
        bin.asset = TreeAsset::FromBinary("bad", c.data);
        bin.behavior.SetExternalBehavior(&bin.asset);
        // Enabling, and not just reading, also shows that the manager does not start a behaviour
        // whose tree was refused.
        bin.behavior.EnableBehavior();
        EXPECT_FALSE(manager.IsBehaviorEnabled(bin.behavior)) << c.what;
        bool found = false;
        // Other messages may be logged beside the expected one, so it is enough that one entry
        // contains it.
        for (const auto& [type, text] : logs.Entries()) found |= text.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what;
    }
    // A malformed text and an unknown class.
    testcommon::LogCapture logs;
    Host text{manager, context};
    text.asset = TreeAsset::FromJson("bad", "{\"RootTask\":{\"Type\":");
    text.behavior.SetExternalBehavior(&text.asset);
    text.behavior.EnableBehavior();
    EXPECT_FALSE(manager.IsBehaviorEnabled(text.behavior));
    Host unknown{manager, context};
    unknown.asset = TreeAsset::FromJson("u", "{\"RootTask\":" + T("NoSuchTask", "x", "\"ID\":5") + "}");
    unknown.behavior.SetExternalBehavior(&unknown.asset);
    ASSERT_TRUE(unknown.behavior.CheckForSerialization());
    EXPECT_NE(dynamic_cast<UnknownTask*>(unknown.behavior.mBehaviorSource.rootTask.get()), nullptr);
    EXPECT_EQ(unknown.behavior.mBehaviorSource.rootTask->friendlyName, "Unknown x");
    std::vector<std::string> texts;
    for (const auto& [type, t] : logs.Entries()) texts.push_back(t);
    // The entries are in the order of the two reads: the malformed text comes first and the
    // unknown class last. The one between them is only counted.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("Failed to deserialize"), std::string::npos);
    EXPECT_NE(texts[2].find("unknown task type \"NoSuchTask\" (id 5)"), std::string::npos);
}

TEST_F(TreeAssetTest, EveryBehaviourGetsItsOwnTasks) {
    // Both behaviours read one constant asset. If they shared tasks, running one would change the
    // scripts and counts of the other.
    const TreeAsset asset = TreeAsset::FromJson("t", kTree);
    Host a{manager, context};
    Host b{manager, context};
    a.behavior.SetExternalBehavior(&asset);
    b.behavior.SetExternalBehavior(&asset);
    ASSERT_TRUE(a.behavior.CheckForSerialization() && b.behavior.CheckForSerialization());
    EXPECT_NE(a.behavior.mBehaviorSource.rootTask.get(), b.behavior.mBehaviorSource.rootTask.get());
}

// A tree without variables, whose tasks change as they run: the script pops, the counts grow.
const std::string kStockedTree =
    "{\"RootTask\":" +
    T(RT("Sequence"), "root", "\"ID\":1,\"AbortTypeabortType\":\"Self\"",
      T("ScriptAction", "a long friendly name of the first action", "\"ID\":2,\"List`1script\":[3,3,2]") + "," +
          T(RT("Wait"), "wait", "\"ID\":3,\"Int32waitTime\":40") + "," +
          T("ScriptAction", "act", "\"ID\":4,\"Instant\":false,\"List`1script\":[3,1]")) +
    ",\"DetachedTasks\":[" + T(RT("Wait"), "loose", "\"ID\":5") + "]}";

// The tree of kTree with whatever variables the behaviour holds.
void ExpectSameTreeButVariables(const Behavior& b) {
    const auto& src = b.mBehaviorSource;
    ASSERT_TRUE(src.rootTask);
    auto* root = dynamic_cast<Selector*>(src.rootTask.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->abortType, AbortType::Both);
    ASSERT_EQ(root->children.size(), 2u);
    ASSERT_EQ(src.detachedTasks.size(), 1u);
}

// Compares table by table, so a failure names the part that differs. The version is not compared,
// so both sides should be written with the same one.
void ExpectSameBinary(const TaskSerializationData& a, const TaskSerializationData& b) {
    EXPECT_EQ(a.types, b.types);
    EXPECT_EQ(a.parentIndex, b.parentIndex);
    EXPECT_EQ(a.startIndex, b.startIndex);
    EXPECT_EQ(a.variableStartIndex, b.variableStartIndex);
    EXPECT_EQ(a.fieldNameHash, b.fieldNameHash);
    EXPECT_EQ(a.fieldStartIndex, b.fieldStartIndex);
    EXPECT_EQ(a.dataPosition, b.dataPosition);
    EXPECT_EQ(a.byteData, b.byteData);
}

// Gives the events of one run from enabling to disabling. It returns everything recorded since the
// last Take, so nothing may be left over from earlier work. The clock is not set back between
// runs, so two logs can agree only because waits count from their own start.
std::vector<std::string> RunTicks(BehaviorManager& manager, Recorder& recorder, Behavior& behavior, ManualContext& context,
                                  int ticks) {
    behavior.EnableBehavior();
    for (int i = 0; i < ticks; ++i) {
        // A whole second for each tick is far more than the 40 millisecond wait in the stocked
        // tree, so that wait is over one tick after it starts.
        context.now = context.now + sim::FP(1);
        manager.Tick(&behavior);
    }
    // Tasks still active are popped here and can report, so the log is taken only afterwards.
    behavior.DisableBehavior();
    return recorder.Take();
}

// A stocked tree read again is made anew in its own storage with the values of a fresh read (the
// fields the read sets and those it leaves to the class), whatever its run changed; a spare is
// handed out until none is left, then trees are read as before.
TEST_F(TreeAssetTest, AStockedTreeReadAgainIsTheFreshReadInItsOwnStorage) {
    // Two assets from the same text: one is stocked and resets its tree in place, the other is
    // left plain and shows what an ordinary read gives.
    const TreeAsset stocked = TreeAsset::FromJson("stocked", kStockedTree);
    const TreeAsset plain = TreeAsset::FromJson("plain", kStockedTree);
    stocked.Stock(1, manager);
    Recorder recorder;
    // The recorder is declared before the hosts, so it outlives them and is still there while they
    // are torn down.
    manager.observer = &recorder;
    Host mine{manager, context};
    Host fresh{manager, context};
    // Without this a finished tree would start again, and the logs would hold more than one run.
    mine.behavior.restartWhenComplete = false;
    fresh.behavior.restartWhenComplete = false;

    mine.behavior.SetExternalBehavior(&stocked);
    ASSERT_TRUE(mine.behavior.CheckForSerialization());
    // The address is kept to prove later that a second read used the same storage.
    Task* root = mine.behavior.mBehaviorSource.rootTask.get();
    fresh.behavior.SetExternalBehavior(&plain);
    ASSERT_TRUE(fresh.behavior.CheckForSerialization());
    // A read that never ran: what a read again must give.
    Host unrun{manager, context};
    unrun.behavior.SetExternalBehavior(&plain);
    ASSERT_TRUE(unrun.behavior.CheckForSerialization());
    // Taken from a tree that never ran, because running pops the scripts and would change what is
    // written.
    const TaskSerializationData unrunBinary = WriteBinary(unrun.behavior, "1.5.12");
    // Six ticks cover one run. The first action needs three, the wait begun on the third ends on
    // the fourth, and act runs there and fails on the fifth. As it is not instant, that failure is
    // reported on the sixth.
    const std::vector<std::string> freshRun = RunTicks(manager, recorder, fresh.behavior, context, 6);
    ASSERT_FALSE(freshRun.empty());
    EXPECT_EQ(RunTicks(manager, recorder, mine.behavior, context, 6), freshRun);

    // What the run and a careless hand changed goes with the read.
    auto& sequence = static_cast<Sequence&>(*root);
    auto& first = static_cast<ScriptAction&>(*sequence.children[0]);
    // If the run had changed nothing, the reset checked below would prove nothing.
    ASSERT_GT(first.updates, 0);
    // The text sets no utility, so the reset also has to bring back fields that are left to the
    // class default.
    first.utility = 3.5f;
    first.friendlyName = "renamed";
    static_cast<Wait&>(*sequence.children[1]).waitTime = 7;
    sequence.abortType = AbortType::Both;
    // Written while the changes are in place, so that the comparison after the loop can show they
    // do reach the bytes.
    const TaskSerializationData before = WriteBinary(mine.behavior, "1.5.12");
    // The second round resets a tree that has already been reset and run, not only the one first
    // handed out.
    for (int round = 0; round < 2; ++round) {
        mine.behavior.SetExternalBehavior(&stocked);
        ASSERT_TRUE(mine.behavior.CheckForSerialization());
        // This is also what keeps first and sequence usable: both refer to tasks in the old
        // storage and would dangle if the read had built new ones.
        EXPECT_EQ(mine.behavior.mBehaviorSource.rootTask.get(), root) << "round " << round;
        EXPECT_EQ(first.updates, 0);
        EXPECT_EQ(first.utility, 0.0f);
        ExpectSameBinary(WriteBinary(mine.behavior, "1.5.12"), unrunBinary);
        // The root, a child and a detached task are checked, since each of them has to point at
        // its behaviour again after the reset.
        for (Task* task : {root, sequence.children[0].get(), mine.behavior.mBehaviorSource.detachedTasks[0].get()}) {
            EXPECT_EQ(task->owner, &mine.behavior);
        }
        EXPECT_EQ(RunTicks(manager, recorder, mine.behavior, context, 6), freshRun) << "round " << round;
    }
    EXPECT_NE(unrunBinary.byteData, before.byteData);

    // The one spare went to the first behaviour: the next reads the asset and runs alike.
    Host other{manager, context};
    other.behavior.restartWhenComplete = false;
    other.behavior.SetExternalBehavior(&stocked);
    ASSERT_TRUE(other.behavior.CheckForSerialization());
    EXPECT_EQ(RunTicks(manager, recorder, other.behavior, context, 6), freshRun);
    other.behavior.SetExternalBehavior(&stocked);
    ASSERT_TRUE(other.behavior.CheckForSerialization());
    EXPECT_EQ(RunTicks(manager, recorder, other.behavior, context, 6), freshRun);
}

// A held tree not shaped as the asset's any more, and assets that are not stocked (variables,
// references to other trees), are read afresh.
TEST_F(TreeAssetTest, TreesTheStockCannotResetAreReadAfresh) {
    const TreeAsset stocked = TreeAsset::FromJson("stocked", kStockedTree);
    stocked.Stock(1, manager);
    Host mine{manager, context};
    mine.behavior.SetExternalBehavior(&stocked);
    ASSERT_TRUE(mine.behavior.CheckForSerialization());
    // Removing the detached task and the last child changes the shape of the held tree. It can no
    // longer be reset task by task, so the next read has to bring back the one detached task and
    // all three children.
    mine.behavior.mBehaviorSource.detachedTasks.clear();
    static_cast<ParentTask&>(*mine.behavior.mBehaviorSource.rootTask).children.pop_back();
    mine.behavior.SetExternalBehavior(&stocked);
    ASSERT_TRUE(mine.behavior.CheckForSerialization());
    ASSERT_EQ(mine.behavior.mBehaviorSource.detachedTasks.size(), 1u);
    EXPECT_EQ(static_cast<ParentTask&>(*mine.behavior.mBehaviorSource.rootTask).children.size(), 3u);

    // Not stocked: a behaviour's own variable keeps replacing the asset's at every read.
    const TreeAsset withVariables = TreeAsset::FromJson("t", kTree);
    withVariables.Stock(1, manager);
    Host a{manager, context};
    for (int round = 0; round < 2; ++round) {
        a.behavior.SetExternalBehavior(&withVariables);
        ASSERT_TRUE(a.behavior.CheckForSerialization());
        ExpectSameTreeButVariables(a.behavior);
        ASSERT_EQ(a.behavior.mBehaviorSource.variables.size(), 1u);
        // The first read gives the asset's 7. The loop then writes 9 into the behaviour's own
        // variable, and the second read has to keep that 9 instead of going back to 7.
        EXPECT_EQ(std::get<int>(a.behavior.mBehaviorSource.variables[0].value), round == 0 ? 7 : 9);
        a.behavior.mBehaviorSource.variables[0].value = 9;
    }
    // Nor one with a class this program does not know: stocking it says nothing, each read warns.
    const TreeAsset unknown = TreeAsset::FromJson("u", "{\"RootTask\":" + T("NoSuchTask", "x", "\"ID\":5") + "}");
    {
        testcommon::LogCapture logs;
        unknown.Stock(1, manager);
        EXPECT_TRUE(logs.Entries().empty());
        Host u{manager, context};
        for (int round = 0; round < 2; ++round) {
            u.behavior.SetExternalBehavior(&unknown);
            ASSERT_TRUE(u.behavior.CheckForSerialization());
            EXPECT_NE(dynamic_cast<UnknownTask*>(u.behavior.mBehaviorSource.rootTask.get()), nullptr);
        }
        // One warning for each of the two reads and none from stocking, which was checked before
        // the first read.
        EXPECT_EQ(logs.Entries().size(), 2u);
    }
    // Nor one that names another tree: its reference is read again, not the tree it became.
    const TreeAsset inner = TreeAsset::FromJson("inner", kStockedTree);
    const TreeAsset withReference = TreeAsset::FromJson(
        "r", "{\"RootTask\":" + T(RT("BehaviorTreeReference"), "ref", "\"ID\":1,\"StringexternalBehavior\":\"x\"") + "}");
    withReference.Stock(1, manager);
    // Any path gives the same inner tree. Only its address is handed out, so inner has to live as
    // long as behaviours may be enabled.
    manager.externalTreeSource = [&](const std::string&) { return &inner; };
    Host r{manager, context};
    for (int round = 0; round < 2; ++round) {
        r.behavior.SetExternalBehavior(&withReference);
        r.behavior.EnableBehavior();
        // The inner tree's Sequence has taken the place of the reference. A second round that
        // gives the same result shows that the reference was resolved again.
        EXPECT_NE(dynamic_cast<Sequence*>(r.behavior.mBehaviorSource.rootTask.get()), nullptr) << "round " << round;
        r.behavior.DisableBehavior();
    }
}

}  // namespace

namespace {

// Regression: a parent below the root lost its children when read from the binary form.
TEST_F(TreeAssetTest, DemoTreesSurviveTheBinaryForm) {
    // These trees use the game's own tasks, which the fixture's setup does not register.
    battle::ai::RegisterAiTasks(TaskRegistry::Instance());
    // Without the variable the files are looked for under the working directory.
    const char* root = std::getenv("GAME_SOURCE_DIR");
    for (const char* file : {"Monster/MeleeChaser.json", "Monster/PackCaller.json", "Boss/Boss.json"}) {
        std::string error;
        auto asset = TreeAsset::LoadFile(std::string(root ? root : ".") + "/assets/AITree/" + file, error);
        ASSERT_TRUE(asset) << error;
        Host json{manager, context};
        json.behavior.SetExternalBehavior(&*asset);
        // The task lists compared below are asked from the manager, so both behaviours are enabled
        // and not merely read.
        json.behavior.EnableBehavior();
        const auto jsonTasks = manager.GetTaskList(json.behavior);
        const TaskSerializationData data = WriteBinary(json.behavior, "1.5.12");
        Host bin{manager, context};
        bin.asset = TreeAsset::FromBinary(file, data);
        bin.behavior.SetExternalBehavior(&bin.asset);
        bin.behavior.EnableBehavior();
        const auto binTasks = manager.GetTaskList(bin.behavior);
        // The loop below indexes both lists with one counter, so a difference in length has to end
        // the test here.
        ASSERT_EQ(binTasks.size(), jsonTasks.size()) << file;
        for (std::size_t i = 0; i < binTasks.size(); ++i) {
            EXPECT_EQ(binTasks[i]->typeName, jsonTasks[i]->typeName) << file << " " << i;
            EXPECT_EQ(binTasks[i]->friendlyName, jsonTasks[i]->friendlyName) << file << " " << i;
        }
        EXPECT_EQ(WriteBinary(bin.behavior, "1.5.12").byteData, data.byteData) << file;
    }
}

}  // namespace

namespace {

TEST_F(TreeAssetTest, CurveKeysTakeSixteenBytesFrom1512AndTwentyBefore) {
    Host json{manager, context};
    json.asset = TreeAsset::FromJson(
        "c", "{\"RootTask\":" +
                 T("CurveAction", "c", "\"AnimationCurvecurve\":{\"Keys\":[[0,1,0.5,0.5],[2,3,0,0]],\"PreWrapMode\":1,\"PostWrapMode\":2}") + "}");
    json.behavior.SetExternalBehavior(&json.asset);
    ASSERT_TRUE(json.behavior.CheckForSerialization());
    const AnimationCurve expected = static_cast<CurveAction*>(json.behavior.mBehaviorSource.rootTask.get())->curve;
    ASSERT_EQ(expected.keys.size(), 2u);
    // Two keys take 32 or 40 bytes, and 12 more do not depend on the version: 44 bytes for 1.5.12
    // and 52 for 1.5.11.
    for (auto [version, size] : {std::pair{"1.5.12", 4 + 2 * 16 + 8}, std::pair{"1.5.11", 4 + 2 * 20 + 8}}) {
        TaskSerializationData data = WriteBinary(json.behavior, version);
        const VersionFlags f = VersionFlags::From(version);
        const std::int32_t key = FieldKey(f, "AnimationCurve", "curve", 0);
        // The place of the key in the hash table leads to a slot, and the slot leads to the
        // position of the curve in the bytes.
        const auto entry = std::find(data.fieldNameHash.begin(), data.fieldNameHash.end(), key) - data.fieldNameHash.begin();
        const int slot = data.fieldStartIndex[static_cast<std::size_t>(entry)];
        // No length is stored with a field, so it is measured up to the next position, or to the
        // end of the bytes for the last slot.
        const int end = slot + 1 < static_cast<int>(data.dataPosition.size()) ? data.dataPosition[static_cast<std::size_t>(slot + 1)]
                                                                             : static_cast<int>(data.byteData.size());
        EXPECT_EQ(end - data.dataPosition[static_cast<std::size_t>(slot)], size) << version;
        Host bin{manager, context};
        bin.asset = TreeAsset::FromBinary("c", data);
        bin.behavior.SetExternalBehavior(&bin.asset);
        ASSERT_TRUE(bin.behavior.CheckForSerialization()) << version;
        EXPECT_EQ(static_cast<CurveAction*>(bin.behavior.mBehaviorSource.rootTask.get())->curve, expected) << version;
    }
    // 16-byte keys read with the older 20-byte stride run past their slot: refused.
    TaskSerializationData data = WriteBinary(json.behavior, "1.5.12");
    // Both versions use the fast hash, so the curve is still found under its key and only the
    // stride is wrong.
    data.Version = "1.5.11";
    Host wrong{manager, context};
    wrong.asset = TreeAsset::FromBinary("c", data);
    wrong.behavior.SetExternalBehavior(&wrong.asset);
    testcommon::LogCapture logs;
    EXPECT_FALSE(wrong.behavior.CheckForSerialization());
}

}  // namespace
