/*
 * Lets a stored matrix, and not position, rotation and scale, place a node's children. The engine
 * picks the matrix up through getRelativeTransformation when it updates absolute transformations.
 * Matrix and box together are the payload, carried by three routes that must stay in step: the
 * binary record, the document-mode attributes and clone. A field added to the payload has to be
 * added to all three.
 */
#include "nodes/CVexelDummyTransformationSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

CVexelDummyTransformationSceneNode::CVexelDummyTransformationSceneNode(scene::ISceneNode* parent,
	scene::ISceneManager* manager, s32 id)
	: scene::IDummyTransformationSceneNode(parent, manager, id), Box(-1, -1, -1, 1, 1, 1)
{
	// The box is a stored value that says nothing about where the children are, so it must not
	// decide visibility.
	setAutomaticCulling(scene::EAC_OFF);
}

SVexelCreatedNode CVexelDummyTransformationSceneNode::createFromRecord(scene::ISceneNode* parent,
	scene::ISceneManager* manager, const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	SVexelCreatedNode created = { 0, 0 };
	// Without a manager both pointers stay 0 and no node is made.
	if (!manager)
		return created;
	CVexelDummyTransformationSceneNode* node = new CVexelDummyTransformationSceneNode(parent, manager, header.Id);
	// Both pointers name this one object, once as scene node and once as payload reader. The
	// reference from new is not dropped here.
	created.Node = node;
	created.Payload = node;
	return created;
}

core::matrix4& CVexelDummyTransformationSceneNode::getRelativeTransformationMatrix()
{
	// Callers may write through this reference; children follow at the next update of the absolute
	// transformations.
	return RelativeTransformationMatrix;
}

core::matrix4 CVexelDummyTransformationSceneNode::getRelativeTransformation() const
{
	return RelativeTransformationMatrix;
}

const core::aabbox3d<f32>& CVexelDummyTransformationSceneNode::getBoundingBox() const
{
	return Box;
}

scene::ESCENE_NODE_TYPE CVexelDummyTransformationSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_DUMMY_TRANSFORMATION);
}

void CVexelDummyTransformationSceneNode::serializeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Runs this same function once more with the plain options, which must no longer count as
		// document mode or the call would never end. The qualified name keeps an override in a
		// derived class out of it.
		CVexelDummyTransformationSceneNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::writeBox(out, Box);
			out->addMatrix("RelativeTransformation", RelativeTransformationMatrix);
		}
		return;
	}
	if (out)
		CVexelNodeAttributes::writeNameAndVisibility(this, out);
}

void CVexelDummyTransformationSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelDummyTransformationSceneNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::readBox(in, Box);
			// A missing matrix leaves the current one in place.
			if (in->existsAttribute("RelativeTransformation"))
				RelativeTransformationMatrix = in->getAttributeAsMatrix("RelativeTransformation");
		}
		return;
	}
	if (in)
		CVexelNodeAttributes::readNameAndVisibility(this, in);
}

scene::ISceneNode* CVexelDummyTransformationSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	CVexelDummyTransformationSceneNode* node = new CVexelDummyTransformationSceneNode(newParent, newManager, ID);
	// Copies the engine's own members and clones the children; matrix and box are unknown to it
	// and follow by hand.
	node->cloneMembers(this, newManager);
	node->RelativeTransformationMatrix = RelativeTransformationMatrix;
	node->Box = Box;
	node->drop();
	return node;
}

void CVexelDummyTransformationSceneNode::writeData(CVexelSerializer* writer) const
{
	// Box first, then matrix: readData takes them in the same order.
	writer->writeBox(Box);
	writer->writeMatrix(RelativeTransformationMatrix);
}

void CVexelDummyTransformationSceneNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	RelativeTransformationMatrix = reader->readMatrix();
}

video::SMaterial& CVexelDummyTransformationSceneNode::getMaterial(u32)
{
	ScratchMaterial = video::SMaterial();
	return ScratchMaterial;
}

} // namespace prismora
