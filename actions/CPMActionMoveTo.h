#ifndef PRISMORA_C_PM_ACTION_MOVE_TO_H
#define PRISMORA_C_PM_ACTION_MOVE_TO_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

//! What the position and camera-target actions share: a place that may be given relative to another
//! node, reached at once or by a fly-straight behavior, and the attributes and payload tail of those
//! settings.
class CPMActionMoveTo : public IPMAction
{
public:
	CPMActionMoveTo() : Animated(false), MoveTime(1000) {}

	SPMTargetNodeReference RelativeNode;
	bool Animated;
	//! Milliseconds, used when animated.
	irr::s32 MoveTime;

protected:
	//! The relative node's position plus offset, into place; false, place untouched, without that node.
	bool placeRelative(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager,
		const irr::core::vector3df& offset, irr::core::vector3df& place) const;
	//! When animated for 1 ms or more: gives node a fly-straight behavior from 'from' to 'to' (moving the
	//! camera's target when cameraTarget) and returns true. False: the caller sets the place at once.
	bool startFlight(irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager,
		const irr::core::vector3df& from, const irr::core::vector3df& to, bool cameraTarget) const;

	//! "Relative to which SceneNode" (when relative), "Move Animated", "Time to move (ms)" (when
	//! animated) and, with the document fields, the relative node as stored.
	void writeMoveAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		const irr::io::SAttributeReadWriteOptions* options, bool relative) const;
	//! Takes those of the three usual attributes present; a negative time counts as 0.
	void readMoveAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		const irr::io::SAttributeReadWriteOptions* options);
	//! The stored relative node of the document fields, where present.
	void readStoredRelativeNode(irr::io::IAttributes* in);

	//! The payload's tail: the relative node (current-node flag, then id), the animated flag and, when
	//! animated, the time.
	void writeMoveFields(CVexelSerializer* writer) const;
	void readMoveFields(CVexelDeserializer* reader);
};

} // namespace prismora

#endif
