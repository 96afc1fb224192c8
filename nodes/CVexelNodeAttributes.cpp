#include "nodes/CVexelNodeAttributes.h"

#include "platform/CFileKind.h"

using namespace irr;

namespace prismora
{

bool CVexelNodeAttributes::isFullMode(const io::SAttributeReadWriteOptions* options)
{
	return options && (options->Flags & VEXEL_EARWF_FULL_ATTRIBUTES) != 0;
}

bool CVexelNodeAttributes::isDocumentMode(const io::SAttributeReadWriteOptions* options)
{
	return options && (options->Flags & VEXEL_EARWF_DOCUMENT_FIELDS) != 0;
}

void CVexelNodeAttributes::writeCommon(const scene::ISceneNode* node, io::IAttributes* out)
{
	out->addString("Name", node->getName());
	out->addVector3d("Position", node->getPosition());
	out->addVector3d("Rotation", node->getRotation());
	out->addVector3d("Scale", node->getScale());
	out->addBool("Visible", node->isVisible());
}

void CVexelNodeAttributes::readCommon(scene::ISceneNode* node, const io::IAttributes* in)
{
	io::IAttributes* attributes = const_cast<io::IAttributes*>(in);
	node->setName(attributes->getAttributeAsString("Name"));
	node->setPosition(attributes->getAttributeAsVector3d("Position"));
	node->setRotation(attributes->getAttributeAsVector3d("Rotation"));
	node->setScale(attributes->getAttributeAsVector3d("Scale"));
	node->setVisible(attributes->getAttributeAsBool("Visible"));
	node->updateAbsolutePosition();
}

void CVexelNodeAttributes::writeNameAndVisibility(const scene::ISceneNode* node, io::IAttributes* out)
{
	out->addString("Name", node->getName());
	out->addBool("Visible", node->isVisible());
}

void CVexelNodeAttributes::readNameAndVisibility(scene::ISceneNode* node, const io::IAttributes* in)
{
	io::IAttributes* attributes = const_cast<io::IAttributes*>(in);
	node->setName(attributes->getAttributeAsString("Name"));
	node->setVisible(attributes->getAttributeAsBool("Visible"));
}

bool CVexelNodeAttributes::isEditorMode(scene::ISceneManager* sceneManager)
{
	return sceneManager && sceneManager->getParameters()->getAttributeAsBool("IRR_Editor");
}

video::ITexture* CVexelNodeAttributes::loadEditorIcon(scene::ISceneManager* sceneManager, const c8* fileName)
{
	if (!sceneManager || !sceneManager->getVideoDriver())
		return 0;
	core::stringc path = sceneManager->getParameters()->getAttributeAsString("IRR_Editor_Defaulttextures");
	path += fileName;
	video::ITexture* texture =
		CFileKind::mayOpen(path.c_str(), 0) ? sceneManager->getVideoDriver()->getTexture(path) : 0;
	if (texture)
		texture->grab();
	return texture;
}

u32 CVexelNodeAttributes::cullingFromFile(s32 stored)
{
	switch (stored)
	{
	case 0:
		return scene::EAC_OFF;
	case 1:
		return scene::EAC_BOX;
	case 2:
		return scene::EAC_FRUSTUM_BOX;
	case 3:
		return scene::EAC_FRUSTUM_SPHERE;
	default:
		// Not a value documents hold: Irrlicht's default keeps the node drawable.
		return scene::EAC_BOX;
	}
}

s32 CVexelNodeAttributes::cullingToFile(u32 culling)
{
	if (culling == scene::EAC_OFF)
		return 0;
	if (culling & scene::EAC_FRUSTUM_SPHERE)
		return 3;
	if (culling & scene::EAC_FRUSTUM_BOX)
		return 2;
	return 1;
}

} // namespace prismora
