#ifndef PRISMORA_C_SCENE_JSON_REFERENCE_H
#define PRISMORA_C_SCENE_JSON_REFERENCE_H

#include <irrlicht.h>

#include <string>

namespace prismora
{

//! docs/scene-format.md: the text scene format's reference, made from the same tables the format uses
//! (node, behavior and action factories and each class's attribute sets), so it cannot drift from them.
class CSceneJsonReference
{
public:
	//! The whole Markdown text. device is a null device the default instances are made on.
	static std::string generate(irr::IrrlichtDevice* device);
};

} // namespace prismora

#endif
