/*
 * Puts one texture, or none, on a target node: on the image of an overlay, or on the first texture
 * layer of one or all materials of other nodes. The action holds a counted reference to the
 * texture, so the copy constructor, the destructor and setTexture together keep the count
 * balanced. Attribute and binary reading both go through setTexture for that reason.
 */
#include "actions/CPMActionChangeSceneNodeTexture.h"

#include "actions/CPMActionLiterals.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
// The index is the TextureMode value; mode 1 is the one that uses MaterialIndex.
const c8* const modeLiterals[] = { "Change all textures", "Change material with index", 0 };
}

// The copy needs a reference of its own, because its destructor will drop one. A plain member copy
// would release the texture once too often.
CPMActionChangeSceneNodeTexture::CPMActionChangeSceneNodeTexture(const CPMActionChangeSceneNodeTexture& other)
	: IPMAction(other), TextureMode(other.TextureMode), Target(other.Target), MaterialIndex(other.MaterialIndex),
	  Texture(other.Texture)
{
	if (Texture)
		Texture->grab();
}

CPMActionChangeSceneNodeTexture::~CPMActionChangeSceneNodeTexture()
{
	if (Texture)
		Texture->drop();
}

IPMAction* CPMActionChangeSceneNodeTexture::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionChangeSceneNodeTexture();
}

s32 CPMActionChangeSceneNodeTexture::getType() const
{
	return PM_ACTION_CHANGE_SCENE_NODE_TEXTURE;
}

void CPMActionChangeSceneNodeTexture::setTexture(video::ITexture* texture)
{
	// Grabbing first matters when the same texture is set again: with a single reference the count
	// goes 1, 2, 1, whereas dropping first would destroy the texture before it could be grabbed.
	if (texture)
		texture->grab();
	if (Texture)
		Texture->drop();
	Texture = texture;
}

core::stringc CPMActionChangeSceneNodeTexture::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionChangeSceneNodeTexture::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	if (!node)
		return;
	const scene::ESCENE_NODE_TYPE type = node->getType();
	// Overlays and the mobile input node (an overlay too) show the texture as their image.
	if (type == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_2D_OVERLAY) ||
		type == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_2D_MOBILE_INPUT))
	{
		// Overlays return here, so TextureMode and MaterialIndex have no effect on them.
		static_cast<CVexel2DOverlayNode*>(node)->setImage(Texture);
		return;
	}
	// Mode 0 sets layer 0 of all the node's materials. Mode 1 sets it on one, and an index out of
	// range does nothing: with two materials, 0 and 1 work while 2 and -1 are skipped.
	if (TextureMode == 0)
		node->setMaterialTexture(0, Texture);
	else if (TextureMode == 1 && MaterialIndex >= 0 && static_cast<u32>(MaterialIndex) < node->getMaterialCount())
		node->getMaterial(static_cast<u32>(MaterialIndex)).setTexture(0, Texture);
}

void CPMActionChangeSceneNodeTexture::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addEnum("Change which texture", CPMActionLiterals::get(modeLiterals, TextureMode), modeLiterals);
	Target.serializeAttribute(out, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	out->addTexture("Texture", Texture);
	if (TextureMode == 1 || CVexelNodeAttributes::showsEveryField(options))
		out->addInt("Material Index", MaterialIndex);
}

void CPMActionChangeSceneNodeTexture::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("Change which texture"))
		TextureMode = CPMActionLiterals::find(
			in->getAttributeAsString("Change which texture").c_str(), modeLiterals, TextureMode);
	Target.deserializeAttribute(in, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	if (in->existsAttribute("Texture"))
		setTexture(in->getAttributeAsTexture("Texture"));
	if (in->existsAttribute("Material Index"))
		MaterialIndex = in->getAttributeAsInt("Material Index");
}

void CPMActionChangeSceneNodeTexture::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(TextureMode);
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	// The texture is stored by its path, and a missing texture as an empty string, so the field is
	// present in both cases.
	writer->writeString(Texture ? core::stringc(Texture->getName().getPath()) : core::stringc());
	if (TextureMode == 1)
		writer->writeInt(MaterialIndex);
	writer->writeInt(0);
}

void CPMActionChangeSceneNodeTexture::readData(CVexelDeserializer* reader)
{
	TextureMode = reader->readInt();
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	setTexture(reader->readTextureReference());
	// MaterialIndex is in the data just for mode 1, as in writeData. Reading it for mode 0 would
	// swallow the closing integer instead.
	if (TextureMode == 1)
		MaterialIndex = reader->readInt();
	reader->readInt();
}

} // namespace prismora
