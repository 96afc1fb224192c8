/*
 * Looks up a camera node by id and asks the player to make it active, and converts that id to and
 * from attributes and the payload. Execution checks the node's type before handing it on, and
 * reports a missing target when the id leads to no camera. The usual attribute shows the camera by
 * name, so reading it back depends on the id already held; the document field carries the id
 * itself and is applied last.
 */
#include "actions/CPMActionSetActiveCamera.h"

#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{
const c8* const cameraLabel = "New active Camera";

// Accepts both the engine's built-in camera type and this program's own; a null node counts as no
// camera, so callers can pass a lookup result directly.
bool isCamera(const scene::ISceneNode* node)
{
	return node && (node->getType() == scene::ESNT_CAMERA ||
		node->getType() == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA));
}

scene::ISceneNode* findNode(s32 id, scene::ISceneManager* sceneManager)
{
	// -1 means no camera. It is ruled out before the search because Irrlicht gives nodes the id -1
	// by default, and the search could return one of those.
	if (id == -1 || !sceneManager)
		return 0;
	return sceneManager->getSceneNodeFromId(id, sceneManager->getRootSceneNode());
}
} // namespace

IPMAction* CPMActionSetActiveCamera::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionSetActiveCamera();
}

s32 CPMActionSetActiveCamera::getType() const
{
	return PM_ACTION_SET_ACTIVE_CAMERA;
}

core::stringc CPMActionSetActiveCamera::describeTarget(scene::ISceneManager* sceneManager) const
{
	return SPMTargetNodeReference(CameraId, false).describe(sceneManager);
}

void CPMActionSetActiveCamera::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	if (!currentNode || !sceneManager)
		return;
	scene::ISceneNode* camera = findNode(CameraId, sceneManager);
	if (!isCamera(camera))
	{
		reportResult(ITraceSink::ETR_TARGET_NOT_FOUND);
		return;
	}
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	IPMControlInterface* control = services ? services->getControlInterface() : 0;
	// The player applies the camera at the end of the frame; without a player there is no one to ask.
	if (control)
		control->setActiveCamera(camera);
}

void CPMActionSetActiveCamera::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	const scene::ISceneNode* camera = findNode(CameraId, sceneManager);
	// Without a camera the third entry is null and ends the list early, leaving two choices; with
	// one, its name is the third and the last null ends the list.
	const c8* literals[4] = { "", "<select>", camera ? camera->getName() : 0, 0 };
	out->addEnum(cameraLabel, camera ? literals[2] : literals[0], literals);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addInt("Stored CameraId", CameraId);
	}
}

void CPMActionSetActiveCamera::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CPMActionSetActiveCamera::deserializeAttributes(in, sceneManager, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			if (in->existsAttribute("Stored CameraId"))
				CameraId = in->getAttributeAsInt("Stored CameraId");
		}
		return;
	}
	if (!in || !in->existsAttribute(cameraLabel))
		return;
	const core::stringc text = in->getAttributeAsString(cameraLabel);
	// Text without leading digits gives 0 and goes on to the name comparison. So \"12\" sets the
	// id to 12, while \"7\" is below the limit and is treated as a name. The upper bound keeps the
	// cast to s32 in range where long is wider.
	const long number = strtol(text.c_str(), 0, 10);
	if (number >= 10 && number <= 0x7fffffffL)
	{
		CameraId = static_cast<s32>(number);
		return;
	}
	// A name is not searched for in the scene. It only confirms the present camera, so writing the
	// attributes and reading them back keeps the id; any other text clears it.
	const scene::ISceneNode* camera = findNode(CameraId, sceneManager);
	if (camera && text == camera->getName())
		return;
	CameraId = -1;
}

void CPMActionSetActiveCamera::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(CameraId);
	writer->writeInt(0);
}

void CPMActionSetActiveCamera::readData(CVexelDeserializer* reader)
{
	CameraId = reader->readInt();
	reader->readInt();
}

} // namespace prismora
