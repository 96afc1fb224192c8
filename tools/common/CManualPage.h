#ifndef PRISMORA_C_MANUAL_PAGE_H
#define PRISMORA_C_MANUAL_PAGE_H

#include "tools/common/SManualPage.h"

namespace prismora
{

//! Prints a tool's SManualPage as its --help text and as a manual page (man(7) macros).
class CManualPage
{
public:
	//! The --help text: the table's entries in a column from column, or below their name when
	//! helpBelow (for long command forms).
	static std::string formatHelp(const SManualPage& page, size_t column, bool helpBelow = false);
	//! The manual page in roff, dated by version rather than by day so that builds repeat.
	static std::string formatRoff(const SManualPage& page, const std::string& version);
	//! The form an entry shows: name, joiner, value.
	static std::string formOf(const SToolOption& option);
	//! Text with roff's special characters escaped, '\n' joined into running text.
	static std::string escapeRoff(const std::string& text);
};

} // namespace prismora

#endif
