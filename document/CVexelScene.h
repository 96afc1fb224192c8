#ifndef PRISMORA_C_VEXEL_SCENE_H
#define PRISMORA_C_VEXEL_SCENE_H

#include <irrlicht.h>

namespace prismora
{

class CVexelDeserializer;
class CVexelSerializer;

//! One scene of a document: a name and a scene manager of its own that holds the node tree.
class CVexelScene : public virtual irr::IReferenceCounted
{
public:
	//! Grabs the scene manager (may be 0).
	explicit CVexelScene(irr::scene::ISceneManager* sceneManager);
	~CVexelScene() override;

	//! 0 for 3D scenes (and this base), 1 for panorama scenes.
	virtual irr::s32 getSceneType() const { return 0; }
	//! Resets to the content of a new scene.
	virtual void initNewScene();
	//! Writes the scene's sub-chunks (the caller writes the scene chunk and its kind).
	virtual void writeScene(CVexelSerializer* writer) const;
	//! Reads the scene's sub-chunks; the reader stands right after the kind word of the scene chunk.
	virtual void readScene(CVexelDeserializer* reader, bool reloadOnly);

	irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }
	//! Drops the old scene manager and grabs the new one.
	void setSceneManager(irr::scene::ISceneManager* sceneManager);

	const irr::core::stringc& getName() const { return Name; }
	void setName(const irr::core::stringc& name) { Name = name; }

protected:
	//! Reads the scene base record, which must come first; otherwise steps back over the header read.
	void readSceneBase(CVexelDeserializer* reader, bool reloadOnly);
	//! Writes the scene base record.
	void writeSceneBase(CVexelSerializer* writer) const;

private:
	irr::core::stringc Name;
	irr::scene::ISceneManager* SceneManager;
};

} // namespace prismora

#endif
