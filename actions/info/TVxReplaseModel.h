#pragma once

#include "controls/LazyPicture.h"
#include "controls/ZephPageGraphicControl.h"
#include "controls/ZephStechButton.h"
#include "engine/RecordLayout.h"
#include "engine/TNbMemIniFile.h"
#include "engine/TVxAction.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kindrel {

class Registry;

// "V6": which of the game's vehicles the mod replaces. A package lists the
// candidates in pages (replace form); the choice appends that vehicle's data
// text to DataConfig, where the step actions find its "N3" and "N6" names,
// and is handed to the uninstaller as the one chosen vehicle (default form).
// Without a window the same choice is made through Choose.
class TVxReplaseModel : public TVxAction {
public:
  static constexpr uint32_t ReplaceMarker = RecordLayout::ReplaceMarker;
  static constexpr size_t ModelHeaderSize = RecordLayout::ModelHeaderSize;
  static constexpr size_t PageHeaderSize = RecordLayout::PageHeaderSize;

  // A vehicle as the record offers it.
  struct Model {
    uint32_t Id = 0;
    // The PNG file as stored, left in the package and read and decoded
    // when first shown: most of a package's pictures are seen only if the
    // picker opens. Its image is null when the picture cannot be decoded.
    LazyPicture Picture;
    std::string Data;
    int PageKind = 0;
  };

  TVxReplaseModel();

  void ReadData() override;
  void SetAccount(std::string wPath, std::string wData) override;
  void SetLanguage() override;
  void Finish() override;

  void ImageClick(ZephPageGraphicControl *Sender, const QString &Name, uint32_t ModelId,
                  const QString &TabName, int Index, const std::string &Data);
  std::string GetModelName(const std::string &data, uint32_t id);
  // "id=mod name" for every vehicle recorded under the key (below the local
  // machine root) with a non-empty value of that name.
  void GetInstalledModsInfo(std::vector<std::string> &list, const std::string &keyPath,
                            const std::string &valueName);
  void SetDataToControls();
  void RefreshDataControls() { SetDataToControls(); }
  void SetPosLabels();
  // Decodes a PNG; a picture that cannot be decoded gives a null image.
  static QImage PictureLoadFromStream(const std::string &bytes);

  // Published: setting a label hides it; a null button is ignored.
  ZephStechButton *ReplaceButton() const { return replaceButton_; }
  void ReplaceButton(ZephStechButton *button);
  QLabel *MainImage() const { return mainImage_; }
  void MainImage(QLabel *label) { mainImage_ = label; }
  ZephPageGraphicControl *PageGraphicControl() const { return grid_; }
  void PageGraphicControl(ZephPageGraphicControl *grid);
  QLabel *ModelCaption() const { return modelCaption_; }
  void ModelCaption(QLabel *label);
  QLabel *ModelText() const { return modelText_; }
  void ModelText(QLabel *label);
  QWidget *ModelDataFrame() const { return frame_; }
  void ModelDataFrame(QWidget *frame) { frame_ = frame; }
  // Where GetInstalledModsInfo reads; without it no vehicle is marked.
  Registry *RegistryPort = nullptr;

  uint32_t SelectedModel = 0;
  std::string SelectedData;
  uint32_t DefaultModel() const { return defaultModel_; }
  // True for a package's record: the user has vehicles to choose from.
  bool OffersChoice() const { return !models_.empty(); }
  // Every vehicle offered, in record order, once each.
  const std::vector<Model> &Models() const { return models_; }
  // The vehicle's name in the manager's language, else in English.
  std::string ModelName(const Model &model) const;
  // The picture shown for the chosen vehicle.
  const QImage &MainPicture() const { return mainPicture_; }
  // "id=mod name" lines of the vehicles other mods have replaced here.
  const std::vector<std::string> &ReplacedModels() const { return replaced_; }
  // The choice a click on that vehicle makes; false for an id not offered.
  bool Choose(uint32_t id);

private:
  void ReadReplace(uint16_t pageCount);
  // A vehicle read from a page: offered in the grid, chosen when it is the
  // package's default.
  void AddModel(const Model &model, int gridPage, int allPage);
  void ReadDefault(uint32_t id, const std::string &picture, const std::string &data);
  // The picture is left in the package, to be read when first needed.
  bool ReadModel(uint32_t &id, LazyPicture &picture, std::string &data, int64_t at,
                 const std::string &where);
  LazyPicture InPackage(int64_t at, uint32_t size);
  bool ReadText(std::string &text, uint32_t size);
  void AppendToConfig(const std::string &text);
  void RebuildDataStream(uint32_t id, const std::string &picture, const std::string &data);
  void ShowMainPicture(const QImage &picture);
  const Model *Find(uint32_t id) const;
  std::string Language() const;

  uint32_t blockCount_ = 1;
  uint32_t defaultModel_ = 0;
  std::vector<Model> models_;
  std::vector<std::string> replaced_;
  QImage mainPicture_;
  TNbMemIniFile names_{std::string()};
  QPointer<ZephStechButton> replaceButton_;
  QPointer<QLabel> mainImage_;
  QPointer<ZephPageGraphicControl> grid_;
  QPointer<QLabel> modelCaption_;
  QPointer<QLabel> modelText_;
  QPointer<QWidget> frame_;
  // The package opened again for the pictures left in it, once one is read.
  struct PackageFile {
    FileSystem *files = nullptr;
    std::string path;
    std::unique_ptr<File> file;
  };
  std::shared_ptr<PackageFile> package_;
};

} // namespace kindrel
