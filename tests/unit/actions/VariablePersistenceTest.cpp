#include "platform/UserStoreTestDirectory.h"

#include "actions/CPMVariablePersistence.h"
#include "actions/CVexelVariable.h"
#include "platform/CUserStore.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;
using namespace prismora;

namespace
{

class VariablePersistenceTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_FALSE(Directory.getRoot().empty()); }

	test::CUserStoreTestDirectory Directory;
};

} // namespace

TEST_F(VariablePersistenceTest, StoredTextLoadsAsString)
{
	struct SCase
	{
		const char* Label;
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
		CVexelVariable* saved = new CVexelVariable("Value");
		if (c.Type == CVexelVariable::TYPE_STRING)
			saved->setValueAsString(c.Text);
		else if (c.Type == CVexelVariable::TYPE_INT)
			saved->setValueAsInt(c.Int);
		else
			saved->setValueAsFloat(c.Float);
		CPMVariablePersistence::storeOrLoadVariable(store, saved, false);
		saved->drop();

		// Another player run, another variable object; the name matches without case.
		CUserStore later;
		CVexelVariable* loaded = new CVexelVariable("value");
		loaded->setValueAsInt(77);
		CPMVariablePersistence::storeOrLoadVariable(later, loaded, true);
		EXPECT_TRUE(loaded->isString());
		EXPECT_STREQ(c.Loaded, loaded->getValueAsString());
		loaded->drop();
	}
}

TEST_F(VariablePersistenceTest, NeverStoredLeavesVariableUnchanged)
{
	CUserStore store;
	CVexelVariable* variable = new CVexelVariable("missing");
	variable->setValueAsFloat(1.5f);
	EXPECT_FALSE(CPMVariablePersistence::loadVariable(store, variable));
	EXPECT_TRUE(variable->isFloat());
	EXPECT_FLOAT_EQ(1.5f, variable->getValueAsFloat());
	variable->drop();

	CPMVariablePersistence::storeOrLoadVariable(store, 0, false);
	CPMVariablePersistence::storeOrLoadVariable(store, 0, true);
}

TEST_F(VariablePersistenceTest, LongValueLoadsCutAndStaysWholeInTheStore)
{
	CUserStore store;
	const std::string whole = std::string(CPMVariablePersistence::LOAD_LIMIT, 'a') + "tail";
	CVexelVariable* variable = new CVexelVariable("long");
	variable->setValueAsString(whole.c_str());
	ASSERT_TRUE(CPMVariablePersistence::storeVariable(store, variable));
	variable->setValueAsInt(0);
	ASSERT_TRUE(CPMVariablePersistence::loadVariable(store, variable));
	EXPECT_EQ(std::string(CPMVariablePersistence::LOAD_LIMIT, 'a'), std::string(variable->getValueAsString()));
	variable->drop();

	std::string stored;
	ASSERT_TRUE(store.getValue(CPMVariablePersistence::STORE_KEY, "long", stored, 100000));
	EXPECT_EQ(whole, stored);
}

TEST_F(VariablePersistenceTest, CutNeverSplitsACharacter)
{
	CUserStore store;
	// A two-byte character straddles the limit: it is left out whole.
	const std::string whole = std::string(CPMVariablePersistence::LOAD_LIMIT - 1, 'a') + "\xc3\xa9" + "b";
	CVexelVariable* variable = new CVexelVariable("accent");
	variable->setValueAsString(whole.c_str());
	ASSERT_TRUE(CPMVariablePersistence::storeVariable(store, variable));
	ASSERT_TRUE(CPMVariablePersistence::loadVariable(store, variable));
	EXPECT_EQ(std::string(CPMVariablePersistence::LOAD_LIMIT - 1, 'a'), std::string(variable->getValueAsString()));

	// Exactly at the limit nothing is cut.
	const std::string exact = std::string(CPMVariablePersistence::LOAD_LIMIT - 2, 'a') + "\xc3\xa9";
	variable->setValueAsString(exact.c_str());
	ASSERT_TRUE(CPMVariablePersistence::storeVariable(store, variable));
	ASSERT_TRUE(CPMVariablePersistence::loadVariable(store, variable));
	EXPECT_EQ(exact, std::string(variable->getValueAsString()));
	variable->drop();
}

TEST_F(VariablePersistenceTest, HostileVariableNamesAreOnlyNames)
{
	CUserStore store;
	const char* names[] = { "'; DROP TABLE x; --", "../../etc/passwd" };
	for (const char* name : names)
	{
		CVexelVariable* variable = new CVexelVariable(name);
		variable->setValueAsString(name);
		ASSERT_TRUE(CPMVariablePersistence::storeVariable(store, variable));
		variable->drop();
	}
	for (const char* name : names)
	{
		SCOPED_TRACE(name);
		CVexelVariable* variable = new CVexelVariable(name);
		ASSERT_TRUE(CPMVariablePersistence::loadVariable(store, variable));
		EXPECT_STREQ(name, variable->getValueAsString());
		variable->drop();
	}
}
