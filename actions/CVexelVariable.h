#ifndef PRISMORA_C_VEXEL_VARIABLE_H
#define PRISMORA_C_VEXEL_VARIABLE_H

#include "actions/IPMVariable.h"

#include <irrlicht.h>

namespace prismora
{

//! The player's variable: a new one is the integer 0 with an empty name.
class CVexelVariable : public IPMVariable
{
public:
	//! Stored type codes.
	enum E_TYPE
	{
		TYPE_STRING = 0,
		TYPE_INT = 1,
		TYPE_FLOAT = 2
	};

	//! name 0 means "".
	explicit CVexelVariable(const irr::c8* name = 0);
	~CVexelVariable() override {}

	const irr::c8* getName() const override { return Name.c_str(); }
	const irr::core::stringc& getNameString() const override { return Name; }
	bool isString() const override { return Type == TYPE_STRING; }
	bool isInt() const override { return Type == TYPE_INT; }
	bool isFloat() const override { return Type == TYPE_FLOAT; }
	void setValue(IPMVariable* other) override;
	const irr::c8* getValueAsString() override;
	irr::s32 getValueAsInt() const override;
	irr::f32 getValueAsFloat() const override;
	void setValueAsString(const irr::c8* value) override;
	void setValueAsInt(irr::s32 value) override;
	void setValueAsFloat(irr::f32 value) override;
	void setName(const irr::c8* name) override;

	E_TYPE getType() const { return Type; }

	//! True when the names are equal with ASCII A-Z folded to a-z (no other folding: names are bytes).
	static bool namesEqual(const irr::c8* a, const irr::c8* b);
	//! Text of a float: a value within 0.000001 above an integer (C fmod by 1) as that integer without
	//! decimals ("%.0f" of the truncated value, so large values stay exact), otherwise "%f"; the decimal point
	//! is '.' under any locale.
	static irr::core::stringc floatToText(irr::f32 value);
	//! Truncated toward zero and clamped to the s32 range; NaN gives 0.
	static irr::s32 floatToInt(irr::f32 value);
	//! C atoi rules (leading space, sign, digits), clamped to the s32 range instead of overflowing.
	static irr::s32 textToInt(const irr::c8* text);
	//! Irrlicht's fast float parser; a result that is not a number ("0e99") gives 0.
	static irr::f32 textToFloat(const irr::c8* text);

private:
	irr::core::stringc Name;
	E_TYPE Type;
	irr::core::stringc StringValue;
	irr::s32 IntValue;
	irr::f32 FloatValue;
};

} // namespace prismora

#endif
