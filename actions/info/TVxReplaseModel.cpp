/*
 * Reads the V6 record in one of two forms. An 8-byte head gives the block count; if its second
 * word equals ReplaceMarker, six more bytes give the default id and page count, and pages of
 * vehicles follow, with their pictures left in the package as LazyPicture. Otherwise one chosen
 * vehicle follows the head. Either way the choice goes through ImageClick or ReadDefault into
 * SelectedModel, SelectedData and DataConfig, and DataStream is rebuilt in the single-vehicle form
 * for the uninstaller. The labels, the button and the grid are each optional and checked before
 * use.
 */
#include "TVxReplaseModel.h"

#include "InfoRowLayout.h"

#include "controls/ZephPageGraphicControl.h"
#include "controls/ZephStechButton.h"
#include "engine/LittleEndian.h"
#include "engine/TVxActionManager.h"
#include "engine/TextCodec.h"
#include "platform/Registry.h"

#include <QBuffer>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace kindrel {

namespace {

// Parsed as INI lines (SetLanguage reads it through TNbMemIniFile): one section per language code,
// with keys numbered as in ReplacePhrase.
const std::vector<std::string> ReplacePhrases = {
    "[ru]", "1=Заменяет:", "2=Изменить", "[en]", "1=Replaces:", "2=Change",
    "[fr]", "1=Заменяет:", "2=",         "[de]", "1=Ersetzt:",  "2=Veraendern",
};

// The numbers of the table above.
enum class ReplacePhrase { Replaces = 1, Change = 2 };

// Bytes go through unsigned char so that non-ASCII ones never reach tolower as negative values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The vehicle's name in a data text: [id] language, else [id] en.
std::string NameIn(TNbMemIniFile &store, const std::string &data, uint32_t id,
                   const std::string &language) {
  // The store is reloaded from data on each call, so it holds only this vehicle's text; an empty
  // language goes straight to the en key.
  store.SetDataString(data);
  const std::string section = std::to_string(id);
  std::string name = language.empty() ? std::string() : store.ReadString(section, language, "");
  return name.empty() ? store.ReadString(section, "en", "") : name;
}

// The default vehicle's step sections kept under their own names: "[N"
// becomes "[DEFAULT_N" in any letter case.
std::string DefaultCopy(const std::string &data) {
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    // For example "[N3]" becomes "[DEFAULT_N3]" and "[n6]" becomes "[DEFAULT_N6]"; a bracket
    // followed by any other character is copied unchanged.
    if (data[i] == '[' && i + 1 < data.size() && (data[i + 1] == 'n' || data[i + 1] == 'N')) {
      out += "[DEFAULT_N";
      ++i;
    } else {
      out += data[i];
    }
  }
  return out;
}

} // namespace

TVxReplaseModel::TVxReplaseModel() {
  LangList(ReplacePhrases);
  SetComponentID("V6");
}

std::string TVxReplaseModel::Language() const {
  // Without a manager the language is empty, and names then come from the en key.
  return Lower(ActionManager() ? ActionManager()->CurrentLanguage() : std::string());
}

void TVxReplaseModel::ReplaceButton(ZephStechButton *button) {
  if (button)
    replaceButton_ = button;
}

void TVxReplaseModel::PageGraphicControl(ZephPageGraphicControl *grid) {
  grid_ = grid;
  if (grid)
    grid->OnImageClick = [this](ZephPageGraphicControl *sender, const QString &name, uint32_t id,
                                const QString &tab, int index, const std::string &data) {
      ImageClick(sender, name, id, tab, index, data);
    };
}

void TVxReplaseModel::ModelCaption(QLabel *label) {
  modelCaption_ = label;
  if (label)
    label->hide();
}

void TVxReplaseModel::ModelText(QLabel *label) {
  modelText_ = label;
  if (label)
    label->hide();
}

QImage TVxReplaseModel::PictureLoadFromStream(const std::string &bytes) {
  QImage picture;
  // loadFromData takes an int length, so a byte string longer than INT32_MAX is never passed and
  // gives a null image.
  if (bytes.size() <= size_t(INT32_MAX))
    picture.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), int(bytes.size()), "PNG");
  return picture;
}

bool TVxReplaseModel::ReadText(std::string &text, uint32_t size) {
  text.assign(size, '\0');
  // True only when all size bytes were read; on a short read the text keeps its full length,
  // padded with zeros.
  return ReadInfo(text.data(), size) == size;
}

LazyPicture TVxReplaseModel::InPackage(int64_t at, uint32_t size) {
  // One PackageFile is shared by every picture of a single ReadData, which resets package_; it
  // keeps the manager's file name from that moment, so these pictures keep reading that package
  // after another file is loaded.
  if (!package_) {
    TVxActionManager &manager = *ActionManager();
    package_ = std::make_shared<PackageFile>();
    package_->files = &manager.Files();
    package_->path = manager.FileName;
  }
  return LazyPicture(
      [package = package_, at, size] {
        // The package is opened only when the first picture is actually requested, and that handle
        // is then reused for the rest.
        if (!package->file)
          package->file = package->files->OpenRead(package->path, ShareMode::ReadWrite);
        std::string bytes(size, '\0');
        // A package that can no longer be read leaves the picture blank.
        if (!package->file || package->file->Seek(at, SeekOrigin::Begin) != at ||
            package->file->Read(bytes.data(), size) != size)
          bytes.clear();
        return bytes;
      },
      "PNG");
}

bool TVxReplaseModel::ReadModel(uint32_t &id, LazyPicture &picture, std::string &data, int64_t at,
                                const std::string &where) {
  uint8_t header[ModelHeaderSize] = {};
  // The 12-byte header holds the id, the picture size and the data size.
  if (ReadInfo(header, ModelHeaderSize) != ModelHeaderSize)
    return false;
  id = LittleEndian::ReadU32(header);
  const uint32_t pictureSize = LittleEndian::ReadU32(header + 4);
  const uint32_t dataSize = LittleEndian::ReadU32(header + 8);
  // The sizes are summed in 64 bits so that two large 32-bit values cannot wrap to a small total;
  // the data size must also pass the text limit.
  if (!FitsPackage(uint64_t(pictureSize) + dataSize, "PictureSize " + std::to_string(pictureSize) +
                                                         " and DataSize " +
                                                         std::to_string(dataSize) + " of " + where +
                                                         " at offset " + std::to_string(at)) ||
      !FitsInfoText(dataSize, "DataSize " + std::to_string(dataSize) + " of " + where +
                                  " at offset " + std::to_string(at)))
    return false;
  // The picture begins at the current position; PassPackage skips over its bytes without reading
  // them, so the data text comes next.
  picture = InPackage(PackagePosition(), pictureSize);
  return PassPackage(pictureSize) && ReadText(data, dataSize);
}

void TVxReplaseModel::ReadData() {
  const int64_t at = PackagePosition();
  // Dropping the shared package makes pictures from this read open the file that is loaded now.
  package_.reset();
  uint8_t head[8] = {};
  if (ReadInfo(head, 8) != 8)
    return;
  blockCount_ = LittleEndian::ReadU32(head);
  // Replace form: block count, ReplaceMarker, then a 4-byte default id and a 2-byte page count.
  // Any other second word means the default form, whose vehicle header begins at at + 8.
  if (LittleEndian::ReadU32(head + 4) == ReplaceMarker) {
    uint8_t more[6] = {};
    if (ReadInfo(more, 6) != 6)
      return;
    defaultModel_ = LittleEndian::ReadU32(more);
    const uint16_t pageCount = LittleEndian::ReadU16(more + 4);
    // Every block repeats the pages: a count they cannot fit is damage.
    if (pageCount != 0 &&
        !FitsPackage(uint64_t(blockCount_) * pageCount * PageHeaderSize,
                     "PageCount " + std::to_string(pageCount) + " in BlockCount " +
                         std::to_string(blockCount_) + " at offset " + std::to_string(at)))
      return;
    // Each block reads every page again and adds more grid pages; the loop stops once the package
    // has ended.
    for (uint32_t block = 0; block < blockCount_ && pageCount != 0 && !PackageEnded(); ++block)
      ReadReplace(pageCount);
  } else {
    uint32_t id = 0;
    LazyPicture picture;
    std::string data;
    if (!ReadModel(id, picture, data, at + 8, "the chosen model"))
      return;
    // The bytes are fetched now because ReadDefault both decodes them and writes them back into
    // DataStream.
    ReadDefault(id, picture.Bytes(), data);
  }
  SetDataToControls();
}

void TVxReplaseModel::ReadReplace(uint16_t pageCount) {
  if (replaceButton_) {
    replaceButton_->Caption(QString::fromStdString(Phrase(ReplacePhrase::Change)));
    replaceButton_->show();
  }
  // allPage stays -1 until a page of kind 1 has been read; only vehicles on pages after it are
  // also copied into it.
  int allPage = -1;
  for (uint16_t p = 0; p < pageCount; ++p) {
    const int64_t pageAt = PackagePosition();
    uint8_t header[PageHeaderSize] = {};
    if (ReadInfo(header, PageHeaderSize) != PageHeaderSize)
      return;
    // The kind is read as a signed 16-bit value, so 0xFFFF gives -1.
    const int kind = int16_t(LittleEndian::ReadU16(header));
    const uint32_t modelCount = LittleEndian::ReadU32(header + 2);
    const uint32_t textSize = LittleEndian::ReadU32(header + 6);
    const std::string page = "page " + std::to_string(p);
    std::string text;
    // The checks run in order: the text size against its limit, reading the text, then whether
    // modelCount headers could still fit. Any failure ends this block.
    if (!FitsInfoText(textSize, "text size " + std::to_string(textSize) + " of " + page +
                                    " at offset " + std::to_string(pageAt)) ||
        !ReadText(text, textSize) ||
        !FitsPackage(uint64_t(modelCount) * ModelHeaderSize,
                     "ModelCount " + std::to_string(modelCount) + " of " + page + " at offset " +
                         std::to_string(pageAt)))
      return;
    // Without a grid the page index is -1, and AddModel records the vehicle without showing it.
    const int gridPage = grid_ ? grid_->AddPage(text, kind, Language()) : -1;
    if (kind == 1)
      allPage = gridPage;
    for (uint32_t m = 0; m < modelCount; ++m) {
      Model model;
      model.PageKind = kind;
      // A picture that cannot be decoded leaves its vehicle in place, blank.
      if (!ReadModel(model.Id, model.Picture, model.Data, PackagePosition(),
                     "model " + std::to_string(m) + " of " + page))
        return;
      AddModel(model, gridPage, allPage);
    }
  }
  if (grid_)
    grid_->SetLanguage(Language());
}

void TVxReplaseModel::AddModel(const Model &model, int gridPage, int allPage) {
  const uint32_t id = model.Id;
  // A vehicle listed on several pages is kept in models_ only once, with its first copy, but it is
  // added to the grid each time.
  if (!Find(id))
    models_.push_back(model);
  int index = -1;
  if (grid_) {
    const QString name = QString::fromStdString(NameIn(names_, model.Data, id, Language()));
    grid_->AddImage(name, gridPage, model.Picture, true, QString(), model.Data, id);
    // The index of the image just added to this page, which GetPreparedPicture and ImageClick use.
    index = int(grid_->Pages()[size_t(gridPage)].Images.size()) - 1;
    if (allPage >= 0 && model.PageKind != 1)
      grid_->AddImage(name, allPage, model.Picture, true, QString(), model.Data, id);
  }
  // Only the package's default vehicle is chosen during reading. Its step sections are appended
  // once renamed to DEFAULT_N, and then ImageClick appends them again under their own names.
  if (id != defaultModel_)
    return;
  ShowMainPicture(grid_ ? grid_->GetPreparedPicture(index, gridPage, false)
                        : model.Picture.Image());
  SelectedModel = id;
  SelectedData = model.Data;
  AppendToConfig(DefaultCopy(model.Data));
  if (grid_)
    grid_->SetActiveTab(gridPage);
  ImageClick(grid_, QString(), id, QString(), index, model.Data);
  SetDataToControls();
}

void TVxReplaseModel::ReadDefault(uint32_t id, const std::string &picture,
                                  const std::string &data) {
  const QImage image = PictureLoadFromStream(picture);
  // Default form: the record's one vehicle is shown, and its picture and data are written back
  // into DataStream.
  ShowMainPicture(grid_ ? grid_->DrawMainPicture(image, false) : image);
  SelectedModel = id;
  SelectedData = data;
  SetLanguage();
  RebuildDataStream(id, picture, data);
  ActionManager()->DataConfig.WriteString("RPM", "REPLASE_MODEL", std::to_string(id));
}

void TVxReplaseModel::ImageClick(ZephPageGraphicControl *, const QString &Name, uint32_t ModelId,
                                 const QString &TabName, int Index, const std::string &Data) {
  // Copies: the grid re-sorts its images (and moves these texts) below.
  const QString name = Name;
  const std::string data = Data;
  if (grid_ && grid_->OnSelect)
    grid_->OnSelect(grid_, name, Index, TabName);
  std::string picture;
  // A vehicle that the record offered supplies its stored bytes; otherwise, with a grid, the
  // picture at Index is re-encoded as PNG.
  const Model *model = Find(ModelId);
  if (model) {
    // The picture as the package stored it: nothing is lost to re-encoding.
    picture = model->Picture.Bytes();
  } else if (grid_) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    grid_->FGetPicture(Index).save(&buffer, "PNG");
    picture.assign(bytes.constData(), size_t(bytes.size()));
  }
  // DataStream is rebuilt for this vehicle alone, so the uninstaller receives only the chosen one.
  RebuildDataStream(ModelId, picture, data);
  ShowMainPicture(grid_ ? grid_->GetPreparedPicture(Index, grid_->ActiveTab(), false)
                        : (model ? model->Picture.Image() : QImage()));
  if (modelText_)
    modelText_->setText(name);
  SelectedModel = ModelId;
  SelectedData = data;
  SetDataToControls();
  // Each click appends the vehicle's data text to DataConfig again; earlier appends stay.
  AppendToConfig(data);
  TNbMemIniFile &config = ActionManager()->DataConfig;
  config.WriteString("RPM", "REPLASE_MODEL", std::to_string(ModelId));
  // The name is the en key of the section named by the id, which the append just above supplies
  // when the data text has one.
  config.WriteString("RPM", "REPLASE_MODEL_NAME",
                     config.ReadString(std::to_string(ModelId), "en", ""));
}

bool TVxReplaseModel::Choose(uint32_t id) {
  const Model *model = Find(id);
  if (!model)
    return false;
  // The first image with that id, in page order, is clicked after its tab is made active, so that
  // GetPreparedPicture reads that page.
  if (grid_) {
    const auto &pages = grid_->Pages();
    for (size_t p = 0; p < pages.size(); ++p)
      for (size_t i = 0; i < pages[p].Images.size(); ++i)
        if (pages[p].Images[i].Id == id) {
          grid_->SetActiveTab(int(p));
          ImageClick(grid_, pages[p].Images[i].Name, id, pages[p].Caption, int(i),
                     pages[p].Images[i].DataText);
          return true;
        }
  }
  const std::string data = model->Data;
  // Without a grid, or if no image matches, the click uses index -1 and the name found in the
  // vehicle's own data.
  ImageClick(nullptr, QString::fromStdString(ModelName(*model)), id, QString(), -1, data);
  return true;
}

std::string TVxReplaseModel::GetModelName(const std::string &data, uint32_t id) {
  return NameIn(names_, data, id, Language());
}

std::string TVxReplaseModel::ModelName(const Model &model) const {
  TNbMemIniFile store{std::string()};
  return NameIn(store, model.Data, model.Id, Language());
}

void TVxReplaseModel::GetInstalledModsInfo(std::vector<std::string> &list,
                                           const std::string &keyPath,
                                           const std::string &valueName) {
  list.clear();
  // With no registry, or with a key that cannot be opened, the list stays empty.
  if (!RegistryPort || !RegistryPort->OpenKey(RootKey::LocalMachine, keyPath, false))
    return;
  for (const std::string &id : RegistryPort->GetKeyNames(RootKey::LocalMachine, keyPath)) {
    const auto value =
        RegistryPort->ReadString(RootKey::LocalMachine, keyPath + "\\" + id, valueName);
    if (value && !value->empty())
      list.push_back(id + "=" + *value);
  }
}

void TVxReplaseModel::SetAccount(std::string wPath, std::string wData) {
  // Only a path of "name" fills the list, reading wData as the key path and "name" as the value;
  // every call passes the current list to the grid as disabled names.
  if (wPath == "name")
    GetInstalledModsInfo(replaced_, wData, wPath);
  if (grid_) {
    QStringList list;
    for (const std::string &line : replaced_)
      list << QString::fromStdString(line);
    grid_->SetDisabledNames(list);
  }
}

void TVxReplaseModel::SetLanguage() {
  if (grid_)
    grid_->SetLanguage(Language());
  if (replaceButton_) {
    TNbMemIniFile table{std::string()};
    table.SetStrings(LangList());
    // French has no text for the button; a blank button would say nothing.
    const std::string caption = table.ReadString(Language(), "2", "");
    replaceButton_->Caption(QString::fromStdString(caption.empty() ? "Change" : caption));
  }
  SetDataToControls();
}

void TVxReplaseModel::Finish() {
  // The button is hidden only when a grid is set.
  if (replaceButton_ && grid_)
    replaceButton_->hide();
}

void TVxReplaseModel::SetDataToControls() {
  // The name comes from SelectedData, so the labels are shown only once a selection has a name in
  // its text; labels already shown are never hidden here.
  const std::string name = NameIn(names_, SelectedData, SelectedModel, Language());
  if (modelCaption_)
    modelCaption_->setText(QString::fromStdString(Phrase(ReplacePhrase::Replaces)));
  if (modelText_)
    modelText_->setText(QString::fromStdString(name));
  if (modelCaption_ && modelText_ && !name.empty()) {
    modelCaption_->show();
    modelText_->show();
  }
  SetPosLabels();
  if (grid_)
    grid_->SetLanguage(Language());
}

void TVxReplaseModel::SetPosLabels() {
  // Nothing is placed while the caption is hidden.
  if (!modelCaption_ || !modelText_ || !frame_ || modelCaption_->isHidden())
    return;
  // The name looked up anew: the label may show an earlier name shortened.
  InfoRowLayout::Place(
      *modelCaption_, *modelText_,
      QString::fromStdString(NameIn(names_, SelectedData, SelectedModel, Language())),
      frame_->geometry(), 0, -1, true);
}

void TVxReplaseModel::ShowMainPicture(const QImage &picture) {
  mainPicture_ = picture;
  if (!mainImage_)
    return;
  const QSize room = mainImage_->size();
  // If the label has no size or the picture is null, the picture is shown unscaled; otherwise it
  // is fitted inside the label, keeping its aspect ratio.
  mainImage_->setPixmap(QPixmap::fromImage(
      room.isEmpty() || picture.isNull()
          ? picture
          : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TVxReplaseModel::RebuildDataStream(uint32_t id, const std::string &picture,
                                        const std::string &data) {
  // The layout is: block count, 0 where ReplaceMarker would be, id, picture size, data size, then
  // the picture and the data. With a 1000-byte picture and a 200-byte text the stream holds 20 +
  // 1000 + 200 = 1220 bytes.
  DataStream.Clear();
  uint8_t header[20];
  LittleEndian::WriteU32(header, blockCount_);
  LittleEndian::WriteU32(header + 4, 0);
  LittleEndian::WriteU32(header + 8, id);
  LittleEndian::WriteU32(header + 12, uint32_t(picture.size()));
  LittleEndian::WriteU32(header + 16, uint32_t(data.size()));
  DataStream.Write(header, sizeof header);
  DataStream.Write(picture.data(), picture.size());
  DataStream.Write(data.data(), data.size());
}

void TVxReplaseModel::AppendToConfig(const std::string &text) {
  TNbMemIniFile &config = ActionManager()->DataConfig;
  std::vector<std::string> lines;
  config.GetStrings(lines);
  // A blank line separates the appended text from the config's existing lines, which are all kept.
  lines.push_back("");
  for (std::string &line : TextCodec::SplitLines(text))
    lines.push_back(std::move(line));
  config.SetStrings(lines);
}

const TVxReplaseModel::Model *TVxReplaseModel::Find(uint32_t id) const {
  // Returns the first vehicle with the id; the pointer stays valid only until models_ grows.
  for (const Model &model : models_)
    if (model.Id == id)
      return &model;
  return nullptr;
}

} // namespace kindrel
