#ifndef PRISMORA_C_PM_NODE_VARIABLES_H
#define PRISMORA_C_PM_NODE_VARIABLES_H

#include <irrlicht.h>

namespace prismora
{

class IPMVariable;

//! Variable names of the form "#node.property" that stand for a property of a game character.
/** The node is found by name (Irrlicht's getSceneNodeFromName over the whole scene); the property is
"health" (game actor 113), "movementspeed" (first-person camera 104, else keyboard movement 115, else
game actor 113) or "damage" (the Shoot action of each behavior). A name that resolves with any other
property reads as the integer 0 and writes nothing. */
class CPMNodeVariables
{
public:
	//! Splits "#node.property" at the first "."; false unless the name starts with "#", has a "." and
	//! both the node name and the property are not empty.
	static bool parseName(const irr::c8* name, irr::core::stringc& nodeName, irr::core::stringc& property);
	//! The node a special name refers to in the scene, or 0 (also for 0 arguments); property, when given,
	//! receives the property part.
	static irr::scene::ISceneNode* resolve(const irr::c8* name, irr::scene::ISceneManager* sceneManager,
		irr::core::stringc* property = 0);
	//! A new transient variable (reference count 1) with that name, holding the node's value now; 0 when
	//! the name does not resolve.
	static IPMVariable* createTransientVariable(const irr::c8* name, irr::scene::ISceneManager* sceneManager);
	//! Writes the variable's value into the node its name refers to; false (nothing written) when the
	//! name does not resolve. True for a resolving name with an unknown property, which writes nothing.
	static bool writeBack(const IPMVariable* variable, irr::scene::ISceneManager* sceneManager);

	//! Sets out to the property's value read from the node's behaviors; out is set to the integer 0 first.
	static void readProperty(irr::scene::ISceneNode* node, const irr::core::stringc& property, IPMVariable* out);
	//! Writes value into the node's behaviors as the property says.
	static void writeProperty(irr::scene::ISceneNode* node, const irr::core::stringc& property,
		const IPMVariable* value);
};

} // namespace prismora

#endif
