#include "engine/CNumberText.h"

#include <charconv>
#include <cstdlib>
#include <locale.h>

using namespace irr;

namespace prismora
{

core::stringc CNumberText::formatFixed(f64 value, u32 decimals)
{
	if (decimals > MAX_DECIMALS)
		decimals = MAX_DECIMALS;
	// The largest double has 309 integer digits; sign, point and decimals come on top.
	c8 text[320 + MAX_DECIMALS];
	// Unlike printf, to_chars never looks at the locale, and with a precision it writes what "%.*f" does.
	const std::to_chars_result written =
		std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, static_cast<int>(decimals));
	if (written.ec != std::errc())
		return core::stringc();
	return core::stringc(text, static_cast<u32>(written.ptr - text));
}

f64 CNumberText::parse(const c8* text, const c8** end)
{
	if (end)
		*end = text;
	if (!text)
		return 0.0;
	// strtod_l with the C locale keeps every strtod rule (overflow to HUGE_VAL, hexadecimal) but its '.'.
	const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
	if (!cLocale)
		return 0.0;
	c8* stop = 0;
	const f64 value = strtod_l(text, &stop, cLocale);
	freelocale(cLocale);
	if (end)
		*end = stop;
	return value;
}

} // namespace prismora
