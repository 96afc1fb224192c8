#ifndef PRISMORA_SCRIPT_NATIVE_TABLE_H
#define PRISMORA_SCRIPT_NATIVE_TABLE_H

#include "engine/IScriptEngine.h"

namespace prismora
{

//! One row of a native group: registration and the API reference both come from these rows.
struct SScriptNativeEntry
{
	//! The global function name scripts call.
	const char* Name;
	//! The arguments it expects, as the reference shows them (e.g. "node, name").
	const char* Arguments;
	//! What it gives back, as the reference shows it (e.g. "vector3d, or false").
	const char* Result;
	PScriptNative Function;
};

//! A group of natives, in registration order.
struct SScriptNativeTable
{
	const SScriptNativeEntry* Entries;
	irr::u32 Count;
};

//! Finding, changing and removing nodes, their properties and materials, sound, files and system().
SScriptNativeTable getSceneNodeNatives();
//! Reading and building the geometry of static mesh nodes.
SScriptNativeTable getMeshBufferNatives();
//! The player's own: input handlers, 2D drawing, cameras, picking, scenes, variables, print. The player
//! registers these after creating its engine; they reach it through the services object.
SScriptNativeTable getPlayerNatives();
//! Registers a table's rows in order; false when one could not be defined.
bool registerNativeTable(IScriptEngine* engine, const SScriptNativeTable& table);

} // namespace prismora

#endif
