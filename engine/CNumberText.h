#ifndef PRISMORA_C_NUMBER_TEXT_H
#define PRISMORA_C_NUMBER_TEXT_H

#include <irrlicht.h>

namespace prismora
{

//! Numbers as text and back with '.' as the decimal point, whatever the process's C locale says.
/** printf and strtod follow LC_NUMERIC, so under a locale with a decimal comma 2.5 would become "2,500000"
and "2.5" would read as 2: a game's numbers must not change with the machine that plays it. */
class CNumberText
{
public:
	//! As printf's "%.*f" under the C locale: "%f" is formatFixed(value, 6), 2.5 gives "2.500000".
	/** decimals above MAX_DECIMALS are taken as MAX_DECIMALS. */
	static irr::core::stringc formatFixed(irr::f64 value, irr::u32 decimals);
	//! As strtod under the C locale: leading white space, a sign, digits with an optional '.' and exponent,
	//! hexadecimal, "inf" and "nan"; stops at the first other character.
	/** \param end set past the number read, or to text when there is none (the result is then 0). */
	static irr::f64 parse(const irr::c8* text, const irr::c8** end);

	static const irr::u32 MAX_DECIMALS = 64;
};

} // namespace prismora

#endif
