/*
 * Holds a named value as an integer, a float or a string and converts it when another form is
 * asked for. Type tells which value field is current; the typed setters update that field alone,
 * so the others may be stale and must not be read without checking Type. The static helpers do the
 * conversions, and integer results are clamped to the s32 range.
 */
#include "actions/CVexelVariable.h"

#include "engine/CNumberText.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace irr;

namespace prismora
{

CVexelVariable::CVexelVariable(const c8* name)
	: Name(name ? name : ""), Type(TYPE_INT), IntValue(0), FloatValue(0.0f)
{
}

void CVexelVariable::setValue(IPMVariable* other)
{
	if (!other || other == this)
		return;
	// The same class can be copied field by field, with no loss through conversion. Name is left
	// alone in either branch.
	const CVexelVariable* same = dynamic_cast<const CVexelVariable*>(other);
	if (same)
	{
		Type = same->Type;
		StringValue = same->StringValue;
		IntValue = same->IntValue;
		FloatValue = same->FloatValue;
		return;
	}
	// Another implementation shows only its converted values; take those and its type.
	IntValue = other->getValueAsInt();
	FloatValue = other->getValueAsFloat();
	StringValue = other->getValueAsString();
	Type = other->isString() ? TYPE_STRING : (other->isFloat() ? TYPE_FLOAT : TYPE_INT);
}

// Not const, because a number's text is first written into StringValue. The returned pointer
// refers to that member, so use or copy it before the variable changes; Type stays as it was.
const c8* CVexelVariable::getValueAsString()
{
	if (Type == TYPE_INT)
	{
		// The longest text, "-2147483648", takes 11 characters and a terminator, so 16 bytes
		// suffice.
		c8 buffer[16];
		snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(IntValue));
		StringValue = buffer;
	}
	else if (Type == TYPE_FLOAT)
		StringValue = floatToText(FloatValue);
	return StringValue.c_str();
}

s32 CVexelVariable::getValueAsInt() const
{
	switch (Type)
	{
	case TYPE_STRING:
		return textToInt(StringValue.c_str());
	case TYPE_FLOAT:
		return floatToInt(FloatValue);
	default:
		return IntValue;
	}
}

f32 CVexelVariable::getValueAsFloat() const
{
	switch (Type)
	{
	case TYPE_STRING:
		return textToFloat(StringValue.c_str());
	case TYPE_FLOAT:
		return FloatValue;
	default:
		return static_cast<f32>(IntValue);
	}
}

void CVexelVariable::setValueAsString(const c8* value)
{
	Type = TYPE_STRING;
	StringValue = value ? value : "";
}

void CVexelVariable::setValueAsInt(s32 value)
{
	Type = TYPE_INT;
	IntValue = value;
}

void CVexelVariable::setValueAsFloat(f32 value)
{
	Type = TYPE_FLOAT;
	FloatValue = value;
}

void CVexelVariable::setName(const c8* name)
{
	Name = name ? name : "";
}

bool CVexelVariable::namesEqual(const c8* a, const c8* b)
{
	if (!a || !b)
		return a == b;
	// Folds ASCII letters only, whatever the locale: "Health" equals "hEALTH", while bytes outside
	// A to Z must match exactly.
	for (;; ++a, ++b)
	{
		c8 ca = *a;
		c8 cb = *b;
		if (ca >= 'A' && ca <= 'Z')
			ca = static_cast<c8>(ca - 'A' + 'a');
		if (cb >= 'A' && cb <= 'Z')
			cb = static_cast<c8>(cb - 'A' + 'a');
		if (ca != cb)
			return false;
		if (ca == 0)
			return true;
	}
}

core::stringc CVexelVariable::floatToText(f32 value)
{
	// 3.0 leaves no remainder and is formatted with 0 decimals; 2.5 leaves 0.5 and gets 6.
	const double v = value;
	if (std::fabs(std::fmod(v, 1.0)) <= 0.000001)
		// Adding 0.0 turns a truncated -0.0 into 0, so -0.0000001 reads "0" as the integer text would.
		return CNumberText::formatFixed(std::trunc(v) + 0.0, 0);
	return CNumberText::formatFixed(v, 6);
}

s32 CVexelVariable::floatToInt(f32 value)
{
	const double v = value;
	// NaN fails both range comparisons below and would reach the cast, which is undefined for it.
	if (std::isnan(v))
		return 0;
	if (v >= 2147483647.0)
		return INT_MAX;
	if (v <= -2147483648.0)
		return INT_MIN;
	// In range by now, so the cast just cuts the fraction toward zero: -2.7 gives -2.
	return static_cast<s32>(v);
}

s32 CVexelVariable::textToInt(const c8* text)
{
	if (!text)
		return 0;
	// strtoll saturates where atoi's behaviour is undefined; the clamp keeps s32.
	const long long v = std::strtoll(text, 0, 10);
	// "3000000000" fits long long but not s32, and becomes INT_MAX.
	if (v > INT_MAX)
		return INT_MAX;
	if (v < INT_MIN)
		return INT_MIN;
	return static_cast<s32>(v);
}

f32 CVexelVariable::textToFloat(const c8* text)
{
	if (!text)
		return 0.0f;
	const f32 v = core::fast_atof(text);
	return std::isnan(v) ? 0.0f : v;
}

} // namespace prismora
