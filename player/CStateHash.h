#ifndef PRISMORA_C_STATE_HASH_H
#define PRISMORA_C_STATE_HASH_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

class CPMVariableList;

//! One observable thing of the state and its value as text: "node /Hall/Door" and "type ... pos ...".
struct SStateItem
{
	//! Two words: the kind (scene, camera, node, variable) and the name, which holds no space.
	std::string Key;
	//! Rounded numbers and escaped text only, so equal states give equal text on every machine.
	std::string Value;
};

//! The observable state of the current scene after a frame, as text and as one hash (docs/replay.md).
/** A node's value: its type, id, own visibility, absolute position, rotation and scale, a camera's target, an
animated mesh's frame and a game actor's health. In this order: the scene's name; the active camera's path; every node of the tree, depth first in the order of
each node's children; the player's variables sorted by name. A node is named by its path of names from
the root ("/Hall/Door"; "[k]" counts earlier siblings of the same name). Numbers are rounded to
DECIMALS places. Nothing depends on the driver, on the time a frame took or on a table's order. */
class CStateHash
{
public:
	static const irr::u32 DECIMALS = 3;

	//! The state's items, in the order above. sceneManager may be 0 (no scene shown).
	static void describe(irr::scene::ISceneManager* sceneManager, const irr::core::stringc& sceneName,
		const CPMVariableList& variables, std::vector<SStateItem>& items);
	//! FNV-1a (64 bits) of every item as "KEY\tVALUE\n", in order.
	static irr::u64 digest(const std::vector<SStateItem>& items);
	//! A number rounded to DECIMALS places ("-0.000" comes out as "0.000"; NaN as "nan").
	static std::string formatNumber(irr::f64 value);
	//! Text with every byte outside '!'..'~' and each of "%/[]~" as %XX; empty text as "~".
	static std::string escape(const std::string& text);
};

} // namespace prismora

#endif
