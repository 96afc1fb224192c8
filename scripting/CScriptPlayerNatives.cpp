#include "scripting/ScriptNativeTable.h"

namespace prismora
{

SScriptNativeTable getPlayerNatives()
{
	// The player's natives join this table as they are written.
	SScriptNativeTable table = { 0, 0 };
	return table;
}

} // namespace prismora
