#include "CRecordingLogger.h"
#include "platform/CStoreLockHolder.h"
#include "platform/UserStoreTestDirectory.h"

#include "actions/CPMVariablePersistence.h"
#include "actions/CVexelVariable.h"
#include "platform/CUserStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace irr;
using namespace prismora;

namespace
{

// How long a test lets the store's writer take for what it was given (it needs milliseconds).
const unsigned WRITE_WAIT_MS = 10000;

// Directory is a member, so it is there before SetUp and outlives the stores, which are locals of
// the test bodies.
class VariablePersistenceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A fatal failure here keeps the test body from running, so no store is opened without a
		// test directory.
		ASSERT_FALSE(Directory.getRoot().empty());
		Logger = new test::CRecordingLogger();
	}
	void TearDown() override { Logger->drop(); }

	//! Whether a logged line contains the text.
	bool logged(const std::string& text) const
	{
		// Matches part of a line, so the tests depend on the wording they name and not on what the
		// logger puts around it.
		for (const std::string& line : Logger->Lines)
			if (line.find(text) != std::string::npos)
				return true;
		return false;
	}

	test::CUserStoreTestDirectory Directory;
	test::CRecordingLogger* Logger;
};

} // namespace

// The type is not kept: whatever was saved comes back as a string. The integer -12 loads as "-12",
// the float 3.0 as "3" and 2.5 as "2.500000".
TEST_F(VariablePersistenceTest, StoredTextLoadsAsString)
{
	struct SCase
	{
		const char* Label;
		// Type decides which one of Text, Int and Float is used; the other two are fillers.
		CVexelVariable::E_TYPE Type;
		const char* Text;
		s32 Int;
		f32 Float;
		const char* Loaded;
	};
	const SCase cases[] = {
		{ "integer", CVexelVariable::TYPE_INT, 0, -12, 0, "-12" },
		{ "integral float", CVexelVariable::TYPE_FLOAT, 0, 0, 3.0f, "3" },
		{ "float", CVexelVariable::TYPE_FLOAT, 0, 0, 2.5f, "2.500000" },
		{ "string", CVexelVariable::TYPE_STRING, "hello world", 0, 0, "hello world" },
		{ "empty string", CVexelVariable::TYPE_STRING, "", 0, 0, "" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Label);
		CUserStore store;
		CPMVariablePersistence persistence(store);
		CVexelVariable* saved = new CVexelVariable("Value");
		if (c.Type == CVexelVariable::TYPE_STRING)
			saved->setValueAsString(c.Text);
		else if (c.Type == CVexelVariable::TYPE_INT)
			saved->setValueAsInt(c.Int);
		else
			saved->setValueAsFloat(c.Float);
		// The flag selects the direction: false stores, true loads.
		persistence.storeOrLoadVariable(saved, false);
		saved->drop();
		// Without the flush the second store could look before the writer is done.
		ASSERT_TRUE(store.flush(WRITE_WAIT_MS));

		// Another player run, another variable object; the name matches without case.
		CUserStore later;
		CPMVariablePersistence laterPersistence(later);
		CVexelVariable* loaded = new CVexelVariable("value");
		// A load that did nothing would leave the integer 77, so even the empty string can be told
		// from a failed load.
		loaded->setValueAsInt(77);
		laterPersistence.storeOrLoadVariable(loaded, true);
		EXPECT_TRUE(loaded->isString());
		EXPECT_STREQ(c.Loaded, loaded->getValueAsString());
		loaded->drop();
	}
}

TEST_F(VariablePersistenceTest, NeverStoredLeavesVariableUnchanged)
{
	CUserStore store;
	CPMVariablePersistence persistence(store);
	CVexelVariable* variable = new CVexelVariable("missing");
	variable->setValueAsFloat(1.5f);
	// False means no value was delivered; both type and value must be as before, so a scene can
	// set a default first.
	EXPECT_FALSE(persistence.loadVariable(variable));
	EXPECT_TRUE(variable->isFloat());
	EXPECT_FLOAT_EQ(1.5f, variable->getValueAsFloat());
	variable->drop();

	// Null is accepted in both directions and does nothing the test could see.
	persistence.storeOrLoadVariable(0, false);
	persistence.storeOrLoadVariable(0, true);
}

TEST_F(VariablePersistenceTest, LongValueLoadsCutAndStaysWholeInTheStore)
{
	CUserStore store;
	CPMVariablePersistence persistence(store);
	// The 917 extra characters make 5000, which puts the limit at 4083. Everything up to it is an
	// a, so a single b in the loaded text would show a cut in the wrong place.
	const std::string whole = std::string(CPMVariablePersistence::LOAD_LIMIT, 'a') + std::string(917, 'b');
	ASSERT_EQ(5000u, whole.size());
	CVexelVariable* variable = new CVexelVariable("long");
	variable->setValueAsString(whole.c_str());
	ASSERT_TRUE(persistence.storeVariable(variable));
	// Wipes the text, so what is compared below can only come from the load.
	variable->setValueAsInt(0);
	ASSERT_TRUE(persistence.loadVariable(variable));
	EXPECT_EQ(std::string(CPMVariablePersistence::LOAD_LIMIT, 'a'), std::string(variable->getValueAsString()));
	variable->drop();

	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	std::string stored;
	// Asks the store directly with a bound far above 5000, so the load limit of the persistence
	// plays no part.
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(CPMVariablePersistence::STORE_KEY, "long", stored, 100000));
	EXPECT_EQ(whole, stored);
}

TEST_F(VariablePersistenceTest, CutNeverSplitsACharacter)
{
	CUserStore store;
	CPMVariablePersistence persistence(store);
	// A two-byte character straddles the limit: it is left out whole.
	const std::string whole = std::string(CPMVariablePersistence::LOAD_LIMIT - 1, 'a') + "\xc3\xa9" + "b";
	// With the limit at 4083 there are 4082 letters, then a character in bytes 4083 and 4084. A
	// cut by bytes alone would leave its first half behind; the load has to stop at 4082.
	CVexelVariable* variable = new CVexelVariable("accent");
	variable->setValueAsString(whole.c_str());
	ASSERT_TRUE(persistence.storeVariable(variable));
	ASSERT_TRUE(persistence.loadVariable(variable));
	EXPECT_EQ(std::string(CPMVariablePersistence::LOAD_LIMIT - 1, 'a'), std::string(variable->getValueAsString()));

	// Exactly at the limit nothing is cut.
	const std::string exact = std::string(CPMVariablePersistence::LOAD_LIMIT - 2, 'a') + "\xc3\xa9";
	// Here 4081 letters and the two bytes end exactly at 4083, so the character has to survive.
	variable->setValueAsString(exact.c_str());
	ASSERT_TRUE(persistence.storeVariable(variable));
	ASSERT_TRUE(persistence.loadVariable(variable));
	EXPECT_EQ(exact, std::string(variable->getValueAsString()));
	variable->drop();
}

// Quotes, slashes and parent directory parts in a name must act as plain key text. Each variable
// holds its own name as value, so a mix-up between keys would show.
TEST_F(VariablePersistenceTest, HostileVariableNamesAreOnlyNames)
{
	CUserStore store;
	CPMVariablePersistence persistence(store);
	const char* names[] = { "'; DROP TABLE x; --", "../../etc/passwd", "..'", "quo\"te/sl\\ash'.." };
	for (const char* name : names)
	{
		CVexelVariable* variable = new CVexelVariable(name);
		variable->setValueAsString(name);
		ASSERT_TRUE(persistence.storeVariable(variable));
		variable->drop();
	}
	// A second loop, so all names are stored before the first is read back.
	for (const char* name : names)
	{
		SCOPED_TRACE(name);
		CVexelVariable* variable = new CVexelVariable(name);
		ASSERT_TRUE(persistence.loadVariable(variable));
		EXPECT_STREQ(name, variable->getValueAsString());
		variable->drop();
	}
}

TEST_F(VariablePersistenceTest, FailedLoadIsNeverAppliedLaterNorStoredOver)
{
	{
		CUserStore first;
		CPMVariablePersistence persistence(first);
		CVexelVariable* saved = new CVexelVariable("score");
		saved->setValueAsInt(41);
		ASSERT_TRUE(persistence.storeVariable(saved));
		saved->drop();
	}
	// Two scenes, told apart by identity only.
	const char sceneA = 'A', sceneB = 'B';
	CUserStore store;
	CPMVariablePersistence persistence(store);
	persistence.setLogger(Logger);
	persistence.setScene(&sceneA);
	// Fresh variables of a scene that loads them first: both hold 0.
	CVexelVariable* score = new CVexelVariable("score");
	CVexelVariable* fresh = new CVexelVariable("fresh");
	{
		// Another writer keeps even readers out, for longer than a load waits: it lets go only after the
		// loads have given up.
		test::CStoreLockHolder holder(store.getDatabasePath(), true);
		ASSERT_TRUE(holder.isLocked());
		EXPECT_FALSE(persistence.loadVariable(score));
		EXPECT_FALSE(persistence.loadVariable(fresh));
		EXPECT_TRUE(score->isInt());
		EXPECT_EQ(0, score->getValueAsInt());
		EXPECT_TRUE(logged("could not load stored variable 'score' (database is locked)"));
		EXPECT_TRUE(logged("could not load stored variable 'fresh' (database is locked)"));
		EXPECT_EQ("41", holder.read(CPMVariablePersistence::STORE_KEY, "score"));
	}
	// The scene goes on with its own value. Frames pass with the store readable again: the load it asked
	// for is over, so nothing overwrites what the scene did.
	score->setValueAsInt(1);
	for (int frame = 0; frame < 5; ++frame)
		persistence.update();
	EXPECT_TRUE(score->isInt());
	EXPECT_EQ(1, score->getValueAsInt());

	// Storing the 1 would replace the saved 41 with a value that never saw it: refused, said once.
	EXPECT_FALSE(persistence.storeVariable(score));
	EXPECT_FALSE(persistence.storeVariable(score));
	size_t refusals = 0;
	for (const std::string& line : Logger->Lines)
		refusals += line.find("variable 'score' is not stored") != std::string::npos;
	EXPECT_EQ(1u, refusals);
	EXPECT_EQ(0u, store.getWaitingCount());

	// The refusal belongs to the scene the load failed in.
	fresh->setValueAsInt(3);
	persistence.setScene(&sceneB);
	EXPECT_TRUE(persistence.storeVariable(fresh));
	persistence.setScene(&sceneA);
	EXPECT_FALSE(persistence.storeVariable(fresh));

	// A load that reads the store ends the refusals: the variable holds what was saved.
	EXPECT_TRUE(persistence.loadVariable(score));
	EXPECT_STREQ("41", score->getValueAsString());
	score->setValueAsInt(42);
	EXPECT_TRUE(persistence.storeVariable(score));
	EXPECT_TRUE(persistence.loadVariable(fresh));
	EXPECT_STREQ("3", fresh->getValueAsString());
	EXPECT_TRUE(persistence.storeVariable(fresh));
	score->drop();
	fresh->drop();
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	CUserStore later;
	std::string value;
	ASSERT_EQ(CUserStore::RESULT_DONE, later.getValue(CPMVariablePersistence::STORE_KEY, "score", value, 100));
	EXPECT_EQ("42", value);
	ASSERT_EQ(CUserStore::RESULT_DONE, later.getValue(CPMVariablePersistence::STORE_KEY, "fresh", value, 100));
	EXPECT_EQ("3", value);
}

TEST_F(VariablePersistenceTest, FailedLoadOfANameNeverStoredLiftsWhenTheStoreAnswers)
{
	{
		CUserStore first;
		first.setValue(CPMVariablePersistence::STORE_KEY, "other", "1");
	}
	CUserStore store;
	CPMVariablePersistence persistence(store);
	persistence.setLogger(Logger);
	CVexelVariable* fresh = new CVexelVariable("fresh");
	{
		test::CStoreLockHolder holder(store.getDatabasePath(), true);
		ASSERT_TRUE(holder.isLocked());
		EXPECT_FALSE(persistence.loadVariable(fresh));
	}
	fresh->setValueAsInt(3);
	EXPECT_FALSE(persistence.storeVariable(fresh));
	// Nothing is stored under the name, so a store loses nothing: the scene may store it again.
	EXPECT_FALSE(persistence.loadVariable(fresh));
	EXPECT_EQ(3, fresh->getValueAsInt());
	EXPECT_TRUE(persistence.storeVariable(fresh));
	fresh->drop();
}

TEST_F(VariablePersistenceTest, LoadWaitsForALockReleasedWithinItsWait)
{
	{
		CUserStore first;
		first.setValue(CPMVariablePersistence::STORE_KEY, "score", "41");
	}
	CUserStore store;
	CPMVariablePersistence persistence(store);
	persistence.setLogger(Logger);
	CVexelVariable* score = new CVexelVariable("score");
	test::CStoreLockHolder holder(store.getDatabasePath(), true);
	ASSERT_TRUE(holder.isLocked());
	// Let go after a twentieth of the load's wait: a machine that keeps this thread off the processor for
	// most of the rest still lets the load see the value.
	std::thread release([&holder] {
		std::this_thread::sleep_for(std::chrono::milliseconds(CUserStore::LOAD_WAIT_MS / 20));
		holder.release();
	});
	const bool loaded = persistence.loadVariable(score);
	release.join();
	EXPECT_TRUE(loaded);
	EXPECT_STREQ("41", score->getValueAsString());
	EXPECT_FALSE(logged("could not load"));
	score->setValueAsInt(42);
	EXPECT_TRUE(persistence.storeVariable(score));
	score->drop();
}

TEST_F(VariablePersistenceTest, StoresUnderAHeldLockWaitAndAreWrittenLater)
{
	CUserStore store;
	CPMVariablePersistence persistence(store);
	persistence.setLogger(Logger);
	CVexelVariable* score = new CVexelVariable("score");
	score->setValueAsInt(4);
	ASSERT_TRUE(persistence.storeVariable(score));
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	{
		// With false, reading remains possible while writes are kept out, so the load below is not
		// refused.
		test::CStoreLockHolder holder(store.getDatabasePath(), false);
		ASSERT_TRUE(holder.isLocked());
		score->setValueAsInt(5);
		// True means accepted, not written: the 5 is still waiting while the disk has 4.
		EXPECT_TRUE(persistence.storeVariable(score));
		// A load in the same frame sees the stored value, not the older one on disk.
		CVexelVariable* again = new CVexelVariable("SCORE");
		EXPECT_TRUE(persistence.loadVariable(again));
		EXPECT_STREQ("5", again->getValueAsString());
		again->drop();
		// Once the writer's try has failed, the next frame says so.
		ASSERT_TRUE(test::CStoreLockHolder::waitForFailedTry(store));
		// The writer's failure is reported from update(), not from storeVariable, which has long
		// returned.
		persistence.update();
		EXPECT_TRUE(logged("stored variables wait to be written (database is locked)"));
		EXPECT_EQ("4", holder.read(CPMVariablePersistence::STORE_KEY, "score"));
		// The end of the program cannot wait for ever: what is lost is said.
		EXPECT_FALSE(persistence.finish(20));
		EXPECT_TRUE(logged("1 stored variables could not be written (database is locked)"));
	}
	score->drop();
	// Giving up in finish did not discard the value: once the lock is gone, the waiting 5 is still
	// written.
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	persistence.update();
	EXPECT_TRUE(logged("Stored variables that waited are written"));
	EXPECT_TRUE(persistence.finish(20));
	CUserStore later;
	std::string value;
	ASSERT_EQ(CUserStore::RESULT_DONE, later.getValue(CPMVariablePersistence::STORE_KEY, "score", value, 100));
	EXPECT_EQ("5", value);
}
