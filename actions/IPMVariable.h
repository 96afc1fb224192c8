#ifndef PRISMORA_I_PM_VARIABLE_H
#define PRISMORA_I_PM_VARIABLE_H

#include <irrlicht.h>

namespace prismora
{

//! A named, dynamically typed value of the player (string, integer or float).
/** The type decides which stored value is read; setting a value of one type keeps the others. */
class IPMVariable : public irr::IReferenceCounted
{
public:
	~IPMVariable() override {}

	//! The name, zero-terminated.
	virtual const irr::c8* getName() const = 0;
	//! The name as a string, for name comparisons.
	virtual const irr::core::stringc& getNameString() const = 0;
	virtual bool isString() const = 0;
	virtual bool isInt() const = 0;
	virtual bool isFloat() const = 0;
	//! Takes the other's type and all three stored values; the name stays. 0 does nothing.
	/** Not const: reading another implementation's text may update its text field. */
	virtual void setValue(IPMVariable* other) = 0;
	//! The value as text. For integer and float variables the text is kept in the string field (the type
	//! stays); the pointer is valid until the variable changes.
	virtual const irr::c8* getValueAsString() = 0;
	virtual irr::s32 getValueAsInt() const = 0;
	virtual irr::f32 getValueAsFloat() const = 0;
	//! The type becomes string; 0 is stored as "".
	virtual void setValueAsString(const irr::c8* value) = 0;
	//! The type becomes integer.
	virtual void setValueAsInt(irr::s32 value) = 0;
	//! The type becomes float.
	virtual void setValueAsFloat(irr::f32 value) = 0;
	//! 0 is stored as "".
	virtual void setName(const irr::c8* name) = 0;
};

} // namespace prismora

#endif
