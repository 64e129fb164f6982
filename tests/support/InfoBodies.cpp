/*
 * Encodes info record bodies for tests through PackageBody's chained writers, and builds vehicle
 * data text. ReplaceModels and DefaultModel share AddModel for each model's id, sizes, picture and
 * data.
 */
#include "InfoBodies.h"

namespace kindrel::InfoBodies {

namespace {

PackageBody &AddModel(PackageBody &body, const Model &model) {
  return body.U32(model.id)
      .U32(uint32_t(model.picture.size()))
      .U32(uint32_t(model.data.size()))
      .Bytes(model.picture)
      .Bytes(model.data);
}

} // namespace

PackageBody Screenshots(const std::vector<Screenshot> &shots) {
  PackageBody body;
  body.U32(uint32_t(shots.size()));
  for (const Screenshot &shot : shots)
    body.U8(shot.type).U32(uint32_t(shot.bytes.size())).Bytes(shot.bytes);
  return body;
}

PackageBody Author(const std::string &name, const std::string &mail, const std::string &web) {
  PackageBody body;
  body.Text(name, 1024).Text(mail, 1024).Text(web, 1024);
  return body;
}

PackageBody Uploader(const std::string &name) {
  PackageBody body;
  body.Text(name, 1024);
  return body;
}

PackageBody ReplaceModels(uint32_t defaultModel, const std::vector<Page> &pages) {
  PackageBody body;
  body.U32(1).U32(216584).U32(defaultModel);
  const uint16_t count = uint16_t(pages.size());
  // The page count and each page's kind are copied as two raw bytes in host byte order, not
  // through U32.
  body.Bytes(&count, 2);
  for (const Page &page : pages) {
    const uint16_t kind = uint16_t(page.kind);
    body.Bytes(&kind, 2).U32(uint32_t(page.models.size())).U32(uint32_t(page.text.size()));
    body.Bytes(page.text);
    for (const Model &model : page.models)
      AddModel(body, model);
  }
  return body;
}

PackageBody DefaultModel(const Model &model) {
  PackageBody body;
  body.U32(1).U32(0);
  return AddModel(body, model);
}

std::string VehicleData(uint32_t id, const std::string &enName, const std::string &ruName,
                        const std::string &file, const std::string &handling) {
  std::string data = "[" + std::to_string(id) + "]\r\nen = " + enName + "\r\n";
  if (!ruName.empty())
    data += "ru = " + ruName + "\r\n";
  return data + "[N3]\r\n0 = " + file + ".dff\r\n1 = " + file +
         ".txd\r\n[N6]\r\n1 = " + std::to_string(id) + "\r\n2 = " + handling + "\r\n3 = " + file +
         "\r\n4 = " + file + "\r\n";
}

} // namespace kindrel::InfoBodies
