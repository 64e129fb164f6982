/*
 * Lists a registry store's two roots depth first, turning every key into a JSON entry that holds
 * its full name and typed values, and renders that listing as text. AddKey recurses from a root,
 * passed as key "", so each key's entry comes before its children's. Read drops a root's own entry
 * when it holds no values. Text reads only the shape that Read produces.
 */
#include "RegistryListing.h"

#include <utility>

namespace kindrel {

namespace {

// Key paths stay relative to root and are joined with a backslash, and rootName is only prefixed
// for the shown name. For example, root HKEY_CURRENT_USER with key "A\B" is listed as
// "HKEY_CURRENT_USER\A\B".
void AddKey(Registry &registry, RootKey root, const std::string &rootName, const std::string &key,
            nlohmann::ordered_json &keys) {
  nlohmann::ordered_json values = nlohmann::ordered_json::array();
  for (const std::string &name : registry.GetValueNames(root, key)) {
    nlohmann::ordered_json value = {{"name", name}};
    // A value that reads as an integer is listed as one. Any other value is read as a string, and
    // one that reads as neither shows as an empty string.
    if (const auto number = registry.ReadInteger(root, key, name)) {
      value["type"] = "integer";
      value["data"] = *number;
    } else {
      value["type"] = "string";
      value["data"] = registry.ReadString(root, key, name).value_or("");
    }
    values.push_back(std::move(value));
  }
  // The root's own values, if any, are listed under the root's name.
  keys.push_back({{"key", key.empty() ? rootName : rootName + "\\" + key}, {"values", values}});
  for (const std::string &child : registry.GetKeyNames(root, key))
    AddKey(registry, root, rootName, key.empty() ? child : key + "\\" + child, keys);
}

} // namespace

nlohmann::ordered_json RegistryListing::Read(Registry &registry, const std::string &storePath) {
  nlohmann::ordered_json keys = nlohmann::ordered_json::array();
  for (const auto &[root, name] : {std::pair{RootKey::LocalMachine, "HKEY_LOCAL_MACHINE"},
                                   std::pair{RootKey::CurrentUser, "HKEY_CURRENT_USER"}}) {
    nlohmann::ordered_json below = nlohmann::ordered_json::array();
    AddKey(registry, root, name, "", below);
    // A root without values of its own is no entry worth a line.
    for (auto &entry : below) {
      if (entry["key"] != name || !entry["values"].empty())
        keys.push_back(std::move(entry));
    }
  }
  return {{"store", storePath}, {"keys", keys}};
}

std::string RegistryListing::Text(const nlohmann::ordered_json &listing) {
  std::string text = "Registry store " + listing["store"].get<std::string>() + "\n";
  if (listing["keys"].empty())
    text += "(no keys)\n";
  for (const auto &key : listing["keys"]) {
    text += "\n" + key["key"].get<std::string>() + "\n";
    for (const auto &value : key["values"]) {
      text += "  " + value["name"].get<std::string>() + " = ";
      // Integers print bare in decimal, while strings are quoted as they stand, with no escaping
      // of quotes or line breaks.
      if (value["type"] == "integer")
        text += std::to_string(value["data"].get<int64_t>()) + "\n";
      else
        text += "\"" + value["data"].get<std::string>() + "\"\n";
    }
  }
  return text;
}

} // namespace kindrel
