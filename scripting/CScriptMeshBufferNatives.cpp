#include "scripting/ScriptNativeTable.h"

namespace prismora
{

SScriptNativeTable getMeshBufferNatives()
{
	// The mesh-buffer natives join this table as they are written.
	SScriptNativeTable table = { 0, 0 };
	return table;
}

} // namespace prismora
