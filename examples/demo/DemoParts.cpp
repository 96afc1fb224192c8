/*
 * Builds the pieces a demo scene is put together from: textured box nodes, actions, and triggers
 * that run lists of actions. Nodes come from createBoxMesh through addBox, and addBlock only
 * converts two corners into its size and centre. Behaviour is built inside out: the action
 * functions return new objects, listOf gathers them, and an on... function gives the list to a
 * trigger and attaches that to a node. References are handed along at each step, so it matters who
 * drops what. No action runs while it is being built.
 */
#include "examples/demo/DemoParts.h"

#include "actions/CPMActionChangeSceneNodePosition.h"
#include "actions/CPMActionExecuteJavaScript.h"
#include "actions/CPMActionMakeSceneNodeInvisible.h"
#include "actions/CPMActionPlaySound.h"
#include "actions/CPMActionReloadScene.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionSetOverlayText.h"
#include "actions/CPMActionStoreLoadVariable.h"
#include "actions/CPMActionSwitchToScene.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnCollide.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "behaviors/CVexelAnimatorTimer.h"

using namespace irr;

namespace prismora
{
namespace demo
{

scene::IMesh* createBoxMesh(const core::vector3df& size, video::ITexture* texture, f32 tile, video::SColor tint)
{
	struct SFace
	{
		core::vector3df Normal, U, V;
	};
	// U = normal × V: seen from outside, U points right and V up, so every face winds the same way.
	const SFace faces[] = {
		{ core::vector3df(0, 0, -1), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0) },
		{ core::vector3df(0, 0, 1), core::vector3df(-1, 0, 0), core::vector3df(0, 1, 0) },
		{ core::vector3df(-1, 0, 0), core::vector3df(0, 0, -1), core::vector3df(0, 1, 0) },
		{ core::vector3df(1, 0, 0), core::vector3df(0, 0, 1), core::vector3df(0, 1, 0) },
		{ core::vector3df(0, 1, 0), core::vector3df(1, 0, 0), core::vector3df(0, 0, 1) },
		{ core::vector3df(0, -1, 0), core::vector3df(1, 0, 0), core::vector3df(0, 0, -1) },
	};
	// Points towards the light, so a face is brightest when its normal agrees with it.
	const core::vector3df light = core::vector3df(0.35f, 1.0f, -0.55f).normalize();
	const core::vector3df half = size * 0.5f;
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (const SFace& face : faces)
	{
		// Faces turned away from the light stay at 0.5 instead of going black. The top face gets
		// about 0.92, so a tint channel of 200 becomes 183 there and 100 on the underside.
		const f32 shade = 0.5f + 0.5f * core::max_(0.0f, face.Normal.dotProduct(light));
		const video::SColor colour(255, static_cast<u32>(tint.getRed() * shade),
			static_cast<u32>(tint.getGreen() * shade), static_cast<u32>(tint.getBlue() * shade));
		// Extents along U and V of this face, for texture coordinates in tiles.
		const f32 width = core::abs_(face.U.dotProduct(size));
		// U and V lie along one axis each, so the dot product picks out one dimension of the box,
		// and abs_ removes the sign of a negative axis. For size (4, 3, 0.5) the front face is 4
		// wide and 3 high.
		const f32 height = core::abs_(face.V.dotProduct(size));
		// Each face has four vertices of its own, since normal, colour and texture coordinates
		// differ between faces that share a corner. The third face therefore starts at 8 and its
		// indices are 8, 9, 10, 8, 10, 11.
		const u16 first = static_cast<u16>(buffer->Vertices.size());
		// Bottom left, top left, top right, bottom right as seen from outside; the index order
		// below depends on this sequence.
		const f32 corners[4][2] = { { -1, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 } };
		for (const auto& c : corners)
		{
			const core::vector3df offset = face.Normal * core::abs_(face.Normal.dotProduct(half)) +
				face.U * (c[0] * core::abs_(face.U.dotProduct(half))) +
				face.V * (c[1] * core::abs_(face.V.dotProduct(half)));
			// V is flipped so that 0 lies at the top edge. A face 4 wide and 3 high with tile 2
			// runs from 0 to 2 across and 0 to 1.5 down. The divisor tile must not be zero.
			const core::vector2df uv((c[0] + 1) * 0.5f * width / tile, (1 - c[1]) * 0.5f * height / tile);
			buffer->Vertices.push_back(video::S3DVertex(offset, face.Normal, colour, uv));
		}
		// Clockwise as seen from outside: Irrlicht culls counter-clockwise faces.
		const u16 order[] = { 0, 1, 2, 0, 2, 3 };
		for (u16 i : order)
			buffer->Indices.push_back(static_cast<u16>(first + i));
	}
	// The shade is already in the vertex colours, so lighting the material would shade the box a
	// second time.
	buffer->Material.Lighting = false;
	buffer->Material.setTexture(0, texture);
	buffer->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	// The mesh took its own reference in addMeshBuffer and is now the buffer's only owner.
	buffer->drop();
	// Must follow the buffer's own recalculation, because the mesh box is merged from the buffer
	// boxes.
	mesh->recalculateBoundingBox();
	return mesh;
}

CVexelMeshSceneNode* addBox(scene::ISceneManager* manager, const char* name, const core::vector3df& size,
	const core::vector3df& centre, video::ITexture* texture, f32 tile, video::SColor tint, bool collidable, s32 id,
	scene::ISceneNode* parent)
{
	scene::IMesh* mesh = createBoxMesh(size, texture, tile, tint);
	CVexelMeshSceneNode* node =
		new CVexelMeshSceneNode(0, parent ? parent : manager->getRootSceneNode(), manager, id, centre);
	node->setName(name);
	node->setOwnMesh(mesh);
	node->setCollisionEnabled(collidable);
	mesh->drop();
	// The parent holds the node from here on, so the returned pointer is borrowed: a caller that
	// keeps it beyond the node's time in the scene must grab it.
	node->drop();
	return node;
}

CVexelMeshSceneNode* addBlock(scene::ISceneManager* manager, const char* name, const core::vector3df& from,
	const core::vector3df& to, video::ITexture* texture, f32 tile, video::SColor tint)
{
	// Starting as a single point and growing to the second corner lets the corners come in any
	// order. From (4, 0, 0) to (0, 3, 1) gives extent (4, 3, 1) and centre (2, 1.5, 0.5).
	core::aabbox3df box(from);
	box.addInternalPoint(to);
	return addBox(manager, name, box.getExtent(), box.getCenter(), texture, tile, tint, true);
}

CPMActionHandler* listOf(std::initializer_list<IPMAction*> actions)
{
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	for (IPMAction* action : actions)
	{
		list->addAction(action);
		// Gives up the reference the action was created with, so an action may appear in one list
		// only, and only once. An empty initializer list gives a list without actions.
		action->drop();
	}
	return list;
}

IPMAction* setVariable(const char* name, s32 operation, const char* value)
{
	CPMActionSetOrChangeAVariable* action = new CPMActionSetOrChangeAVariable();
	action->VariableName = name;
	action->Operation = operation;
	// The value is always given as literal text, numbers included; the operation code is passed on
	// unchecked.
	action->ValueType = CPMActionSetOrChangeAVariable::VALUE_LITERAL;
	action->Value = value;
	return action;
}

namespace
{

IPMAction* storeOrLoad(const char* name, bool load)
{
	CPMActionStoreLoadVariable* action = new CPMActionStoreLoadVariable();
	action->VariableName = name;
	action->Load = load;
	return action;
}

} // namespace

IPMAction* storeVariable(const char* name)
{
	return storeOrLoad(name, false);
}

IPMAction* loadVariable(const char* name)
{
	return storeOrLoad(name, true);
}

IPMAction* showText(s32 overlayId, const char* text)
{
	CPMActionSetOverlayText* action = new CPMActionSetOverlayText();
	action->Target = SPMTargetNodeReference(overlayId, false);
	action->Text = text;
	return action;
}

IPMAction* hideNode(s32 id)
{
	CPMActionMakeSceneNodeInvisible* action = new CPMActionMakeSceneNodeInvisible();
	action->Mode = CPMActionMakeSceneNodeInvisible::EM_MAKE_INVISIBLE;
	// The second argument is true for -1 alone: 12 gives (12, false), -1 gives (-1, true).
	// showText and moveNodeTo pass false whatever the id, so -1 has no such meaning there.
	action->Target = SPMTargetNodeReference(id, id == -1);
	return action;
}

IPMAction* playSound(const char* file)
{
	CPMActionPlaySound* action = new CPMActionPlaySound(0);
	action->FileName = file;
	action->PlayAs2D = true;
	return action;
}

IPMAction* switchToScene(const char* scene)
{
	CPMActionSwitchToScene* action = new CPMActionSwitchToScene();
	action->Text = scene;
	return action;
}

IPMAction* reloadScene(const char* scene)
{
	CPMActionReloadScene* action = new CPMActionReloadScene();
	action->Text = scene;
	return action;
}

IPMAction* moveNodeTo(s32 id, const core::vector3df& position, s32 milliseconds)
{
	CPMActionChangeSceneNodePosition* action = new CPMActionChangeSceneNodePosition();
	action->PositionType = CPMActionChangeSceneNodePosition::EPT_FIXED;
	action->Target = SPMTargetNodeReference(id, false);
	action->Vector = position;
	// A time of zero or less turns the animation off; 500 gives an animated move with a MoveTime
	// of 500.
	action->Animated = milliseconds > 0;
	action->MoveTime = milliseconds;
	return action;
}

IPMAction* runScript(const char* code)
{
	CPMActionExecuteJavaScript* action = new CPMActionExecuteJavaScript();
	action->Text = code;
	return action;
}

void attach(scene::ISceneNode* node, scene::ISceneNodeAnimator* behavior)
{
	// addAnimator takes the node's own reference, after which the creation reference can go. The
	// trigger functions finish their settings before calling this, as the node is then the one
	// keeping the trigger alive.
	node->addAnimator(behavior);
	behavior->drop();
}

void onClick(scene::ISceneManager* manager, scene::ISceneNode* node, CPMActionHandler* list)
{
	CVexelAnimatorOnClick* trigger = new CVexelAnimatorOnClick(manager);
	// Set for every click trigger made here; callers have no parameter to turn it off.
	trigger->setNoClickWhenOccluded(true);
	trigger->setAction(list);
	attach(node, trigger);
}

void onKey(scene::ISceneManager* manager, scene::ISceneNode* node, EKEY_CODE key, CPMActionHandler* list)
{
	CVexelAnimatorOnKeyPress* trigger = new CVexelAnimatorOnKeyPress(manager);
	trigger->setKeyCode(key);
	trigger->setAction(list);
	attach(node, trigger);
}

void onFirstFrame(scene::ISceneManager* manager, scene::ISceneNode* node, CPMActionHandler* list, bool alsoOnReload)
{
	CVexelAnimatorOnFirstFrame* trigger = new CVexelAnimatorOnFirstFrame(manager);
	trigger->setAlsoOnReload(alsoOnReload);
	trigger->setAction(list);
	attach(node, trigger);
}

void onTimer(scene::ISceneManager* manager, scene::ISceneNode* node, s32 intervalMs, CPMActionHandler* list)
{
	CVexelAnimatorTimer* trigger = new CVexelAnimatorTimer(manager);
	trigger->setIntervalMS(intervalMs);
	trigger->setAction(list);
	attach(node, trigger);
}

void onCameraNear(scene::ISceneManager* manager, scene::ISceneNode* node, f32 distance, CPMActionHandler* list)
{
	CVexelAnimatorOnCollide* trigger = new CVexelAnimatorOnCollide(manager);
	// The next three settings belong together: the event is entering a radius, the active camera
	// is what gets measured, and distance is that radius.
	trigger->setTriggeredWhen(CVexelAnimatorOnCollide::ETW_ENTERS_RADIUS);
	trigger->setNearToWhat(CVexelAnimatorOnCollide::ENTW_ACTIVE_CAMERA);
	trigger->setDistance(distance);
	trigger->setAction(list);
	attach(node, trigger);
}

} // namespace demo
} // namespace prismora
