/*
 * Checks how a variable converts between text, integer and float, how it copies from another
 * variable, how its name compares, and how the list finds or creates variables. One table of
 * conversions runs twice, the second time while a CCommaLocale object is alive, and both runs must
 * give the same results. Variables are reference counted: a test drops what it creates with new,
 * and getVariable hands out a reference that the caller must drop as well.
 */
#include "CCommaLocale.h"
#include "actions/CPMVariableList.h"
#include "actions/CVexelVariable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <limits>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{

//! A variable of another implementation, to check setValue through the interface alone.
class CForeignVariable : public IPMVariable
{
public:
	const c8* getName() const override { return Name.c_str(); }
	const core::stringc& getNameString() const override { return Name; }
	bool isString() const override { return false; }
	bool isInt() const override { return false; }
	bool isFloat() const override { return true; }
	// The setters do nothing, so the variable reads as 7.25 whatever a test calls on it.
	void setValue(IPMVariable* other) override {}
	const c8* getValueAsString() override { return "7.250000"; }
	// 7 is 7.25 cut toward zero. It differs from the float on purpose: a copy taken through this
	// getter would lose the .25 and show in the test.
	s32 getValueAsInt() const override { return 7; }
	f32 getValueAsFloat() const override { return 7.25f; }
	void setValueAsString(const c8* value) override {}
	void setValueAsInt(s32 value) override {}
	void setValueAsFloat(f32 value) override {}
	void setName(const c8* name) override {}

	core::stringc Name;
};

// Type decides which one of Text, Int and Float is the input; the other two are fillers that
// makeVariable does not read. The three Expected fields are checked for each row, whatever its
// type.
struct SConversionCase
{
	const char* Label;
	CVexelVariable::E_TYPE Type;
	const char* Text;
	s32 Int;
	f32 Float;
	const char* ExpectedText;
	s32 ExpectedInt;
	f32 ExpectedFloat;
};

// Builds the variable through the setter of its type, since the setter fixes the type along with
// the value. The caller owns the reference returned and must drop it.
CVexelVariable* makeVariable(const SConversionCase& c)
{
	CVexelVariable* variable = new CVexelVariable("v");
	if (c.Type == CVexelVariable::TYPE_STRING)
		variable->setValueAsString(c.Text);
	else if (c.Type == CVexelVariable::TYPE_INT)
		variable->setValueAsInt(c.Int);
	else
		variable->setValueAsFloat(c.Float);
	return variable;
}

} // namespace

TEST(VariableValue, NewVariableIsIntegerZero)
{
	CVexelVariable* variable = new CVexelVariable();
	EXPECT_TRUE(variable->isInt());
	EXPECT_FALSE(variable->isString());
	EXPECT_FALSE(variable->isFloat());
	EXPECT_STREQ("", variable->getName());
	EXPECT_EQ(0, variable->getValueAsInt());
	EXPECT_STREQ("0", variable->getValueAsString());
	variable->drop();
}

namespace
{
void checkConversionTable()
{
	const CVexelVariable::E_TYPE S = CVexelVariable::TYPE_STRING;
	const CVexelVariable::E_TYPE I = CVexelVariable::TYPE_INT;
	const CVexelVariable::E_TYPE F = CVexelVariable::TYPE_FLOAT;
	// Integer reads cut toward zero and stop at the s32 limits, while float reads keep the
	// magnitude. For "-1.5e2" the integer parse stops at the point and gives -1, but the float
	// parse takes the exponent and gives -150. A float with no fraction is written without
	// decimals, so FLT_MAX needs room for 39 digits, and -FLT_MAX for a sign as well.
	const SConversionCase cases[] = {
		{ "string with trailing letters", S, "12abc", 0, 0, "12abc", 12, 12.0f },
		{ "string without digits", S, "abc", 0, 0, "abc", 0, 0.0f },
		{ "empty string", S, "", 0, 0, "", 0, 0.0f },
		{ "string with exponent", S, "-1.5e2", 0, 0, "-1.5e2", -1, -150.0f },
		{ "leading space: atoi skips it, the float parser does not", S, "  42", 0, 0, "  42", 42, 0.0f },
		{ "string beyond the s32 range", S, "99999999999", 0, 0, "99999999999", INT_MAX, 99999999999.0f },
		{ "string below the s32 range", S, "-99999999999", 0, 0, "-99999999999", INT_MIN, -99999999999.0f },
		{ "string whose parse is not a number", S, "0e99", 0, 0, "0e99", 0, 0.0f },
		{ "negative integer", I, 0, -12, 0, "-12", -12, -12.0f },
		{ "smallest integer", I, 0, INT_MIN, 0, "-2147483648", INT_MIN, -2147483648.0f },
		{ "float barely above an integer", F, 0, 0, 3.0000001f, "3", 3, 3.0000001f },
		{ "float with a half", F, 0, 0, 2.5f, "2.500000", 2, 2.5f },
		{ "negative integral float", F, 0, 0, -4.0f, "-4", -4, -4.0f },
		{ "negative float truncates toward zero", F, 0, 0, -2.7f, "-2.700000", -2, -2.7f },
		{ "tiny negative float reads as 0", F, 0, 0, -0.0000001f, "0", 0, -0.0000001f },
		{ "float beyond the s32 range", F, 0, 0, 1e10f, "10000000000", INT_MAX, 1e10f },
		{ "largest float", F, 0, 0, FLT_MAX, "340282346638528859811704183484516925440", INT_MAX, FLT_MAX },
		{ "lowest float", F, 0, 0, -FLT_MAX, "-340282346638528859811704183484516925440", INT_MIN, -FLT_MAX },
	};
	for (const SConversionCase& c : cases)
	{
		// Names the row in a failure message, as all rows share the same checks.
		SCOPED_TRACE(c.Label);
		CVexelVariable* variable = makeVariable(c);
		EXPECT_EQ(c.ExpectedInt, variable->getValueAsInt());
		EXPECT_FLOAT_EQ(c.ExpectedFloat, variable->getValueAsFloat());
		EXPECT_STREQ(c.ExpectedText, variable->getValueAsString());
		// Producing the text never changes the type.
		EXPECT_EQ(c.Type, variable->getType());
		variable->drop();
	}
}
} // namespace

TEST(VariableValue, ConversionTable)
{
	checkConversionTable();
}

// A game's numbers are the same on every machine: a decimal comma in the locale changes no text.
TEST(VariableValue, ConversionTableUnderACommaLocale)
{
	test::CCommaLocale comma;
	// A reported error ends the test before the table runs, since passing without the comma in
	// force would prove nothing new.
	ASSERT_EQ(comma.getError(), "");
	checkConversionTable();
}

// Converting NaN or infinity to an integer with a plain cast is undefined in C++, so the getter
// has to treat them apart: NaN gives 0, and infinity stops at INT_MAX like any float that is too
// large.
TEST(VariableValue, FloatThatIsNotANumberReadsAsZero)
{
	CVexelVariable* variable = new CVexelVariable("v");
	variable->setValueAsFloat(std::numeric_limits<f32>::quiet_NaN());
	EXPECT_EQ(0, variable->getValueAsInt());
	variable->setValueAsFloat(std::numeric_limits<f32>::infinity());
	EXPECT_EQ(INT_MAX, variable->getValueAsInt());
	EXPECT_STREQ("inf", variable->getValueAsString());
	variable->drop();
}

TEST(VariableValue, TypesKeepTheirOwnStoredValues)
{
	CVexelVariable* variable = new CVexelVariable("v");
	variable->setValueAsString("text");
	variable->setValueAsInt(5);
	variable->setValueAsFloat(1.5f);
	EXPECT_TRUE(variable->isFloat());
	// The float's text overwrites the string field, as reading the text of a number does.
	EXPECT_STREQ("1.500000", variable->getValueAsString());
	variable->setValueAsInt(9);
	EXPECT_EQ(9, variable->getValueAsInt());
	variable->setValueAsFloat(2.0f);
	EXPECT_FLOAT_EQ(2.0f, variable->getValueAsFloat());
	// A null text still switches the type: the variable becomes an empty string instead of staying
	// the float 2.0.
	variable->setValueAsString(0);
	EXPECT_TRUE(variable->isString());
	EXPECT_STREQ("", variable->getValueAsString());
	variable->drop();
}

// The source goes through string, float and integer in turn, so each copy must also replace the
// type the target took from the copy before.
TEST(VariableValue, SetValueTakesTypeAndValueButNotTheName)
{
	CVexelVariable* source = new CVexelVariable("source");
	CVexelVariable* target = new CVexelVariable("target");

	source->setValueAsString("abc");
	target->setValue(source);
	EXPECT_TRUE(target->isString());
	EXPECT_STREQ("abc", target->getValueAsString());

	source->setValueAsFloat(2.5f);
	target->setValue(source);
	EXPECT_TRUE(target->isFloat());
	EXPECT_FLOAT_EQ(2.5f, target->getValueAsFloat());

	source->setValueAsInt(4);
	target->setValue(source);
	EXPECT_TRUE(target->isInt());
	EXPECT_EQ(4, target->getValueAsInt());
	EXPECT_STREQ("target", target->getName());

	// Null and the variable itself are both accepted as a source and leave the 4 in place.
	target->setValue(0);
	target->setValue(target);
	EXPECT_EQ(4, target->getValueAsInt());
	source->drop();
	target->drop();
}

// The source shares only the interface with CVexelVariable, so its type and value have to come
// through the virtual getters.
TEST(VariableValue, SetValueFromAnotherImplementation)
{
	CForeignVariable* foreign = new CForeignVariable();
	CVexelVariable* target = new CVexelVariable("t");
	target->setValue(foreign);
	EXPECT_TRUE(target->isFloat());
	EXPECT_FLOAT_EQ(7.25f, target->getValueAsFloat());
	foreign->drop();
	target->drop();
}

TEST(VariableValue, NullNameIsEmpty)
{
	CVexelVariable* variable = new CVexelVariable("x");
	variable->setName(0);
	EXPECT_STREQ("", variable->getName());
	EXPECT_TRUE(variable->getNameString().empty());
	variable->drop();
}

// Upper and lower case ASCII letters differ by 0x20, as in 'S' 0x53 and 's' 0x73. So do '[' 0x5B
// and '{' 0x7B, and the last bytes of the non-ASCII pair, 0x84 and 0xA4, so folding by that bit
// alone would wrongly match them.
TEST(VariableName, ComparisonFoldsAsciiLettersOnly)
{
	struct SCase
	{
		const char* A;
		const char* B;
		bool Equal;
	};
	const SCase cases[] = {
		{ "Score", "score", true },
		{ "SCORE_2", "score_2", true },
		{ "score", "scores", false },
		{ "", "", true },
		{ "@", "`", false },       // 0x40 and 0x60 differ by the case bit but are not letters
		{ "[", "{", false },
		{ "\xc3\x84", "\xc3\xa4", false }, // non-ASCII letters are bytes
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.A) + " / " + c.B);
		EXPECT_EQ(c.Equal, CVexelVariable::namesEqual(c.A, c.B));
		// Equality must not depend on the order of the arguments.
		EXPECT_EQ(c.Equal, CVexelVariable::namesEqual(c.B, c.A));
	}
	EXPECT_FALSE(CVexelVariable::namesEqual("a", 0));
}

TEST(VariableList, CreatesFindsAndNeverDuplicates)
{
	CPMVariableList list;
	// A null name creates nothing even with the create flag set, and an unknown name without the
	// flag gives null. The count of 0 shows that neither call left an entry behind.
	EXPECT_EQ(0, list.getVariable(0, true, 0));
	EXPECT_EQ(0, list.getVariable("score", false, 0));
	EXPECT_EQ(0u, list.getVariableCount());

	IPMVariable* created = list.getVariable("score", true, 0);
	ASSERT_NE(nullptr, created);
	EXPECT_TRUE(created->isInt());
	EXPECT_EQ(0, created->getValueAsInt());
	created->setValueAsInt(10);

	// The lookup ignores case, so this finds the existing entry, which keeps its first spelling
	// "score" and its value 10.
	IPMVariable* found = list.getVariable("Score", true, 0);
	EXPECT_EQ(created, found);
	EXPECT_EQ(1u, list.getVariableCount());
	EXPECT_STREQ("score", found->getName());
	EXPECT_EQ(10, found->getValueAsInt());
	found->drop();

	// The caller's reference is its own: the list keeps the variable alive.
	EXPECT_EQ(2, created->getReferenceCount());
	created->drop();
	// After the drop only the list's reference is left. The result of findVariable is not dropped
	// here, unlike that of getVariable.
	EXPECT_EQ(created, list.findVariable("SCORE"));
}
