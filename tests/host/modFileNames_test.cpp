/*
 * Checks the path helpers and add-in registration. AddBackSlash appends a separator only when the
 * path lacks one, so an empty path becomes just the separator, and MakeFileSpec gives one
 * separator whether or not the folder ends in one. Registration writes the user and machine add-in
 * keys plus a class entry that maps the ProgID to a CLSID whose InprocServer32 default names the
 * library. Unregistering removes only this add-in's keys and returns false once nothing is left.
 */
#include "addin/host/modFileNames.h"

#include <gtest/gtest.h>

#include "addin/host/registration.h"
#include "platform/host/registry.h"

namespace quorvane::host {
namespace {

TEST(ModFileNames, AddBackSlashAddsOneSeparatorAtMost) {
  struct Case {
    const char* path;
    const char* want;
  };
  // "/" stands for the backslash of the original platform.
  for (const Case& c : {Case{"/opt/addin", "/opt/addin/"}, Case{"/opt/addin/", "/opt/addin/"}, Case{"", "/"},
                        Case{"/", "/"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AddBackSlash(c.path), c.want);
  }
  EXPECT_EQ(MakeFileSpec("/opt/addin/", "Quorvane01.dot"), "/opt/addin/Quorvane01.dot");
  EXPECT_EQ(MakeFileSpec("/opt/addin", "Quorvane01.dot"), "/opt/addin/Quorvane01.dot");
}

TEST(Registration, WritesTheAddInKeysAndRemovesThemAgain) {
  namespace ph = platform::host;
  ph::Registry r;
  register_addin(r, "/opt/addin/libquorvane.so");
  const std::string addin = std::string(ph::kWordAddinsKey) + "\\Quorvane.Connect";
  EXPECT_EQ(r.value(addin, "LoadBehavior"), "3");
  EXPECT_EQ(r.value(addin, "FriendlyName"), "Tolmeda EU/FR Hiztegia");
  EXPECT_EQ(r.value(addin, "Description"), "Tolmeda EU/FR Hiztegia");
  EXPECT_TRUE(r.value(std::string(ph::kMachineWordAddinsKey) + "\\Quorvane.Connect", "LoadBehavior").has_value());
  const auto clsid = r.value("HKEY_CLASSES_ROOT\\Quorvane.Connect\\CLSID", "@");
  ASSERT_TRUE(clsid.has_value());
  EXPECT_EQ(r.value("HKEY_CLASSES_ROOT\\CLSID\\" + *clsid + "\\InprocServer32", "@"), "/opt/addin/libquorvane.so");

  // Another add-in's key is added so the test shows that unregistering leaves it in place.
  r.set_value(std::string(ph::kWordAddinsKey) + "\\Other.Connect", "LoadBehavior", "3");
  EXPECT_TRUE(unregister_addin(r));
  EXPECT_FALSE(r.has_key(addin));
  EXPECT_FALSE(r.has_key("HKEY_CLASSES_ROOT\\CLSID\\" + *clsid + "\\InprocServer32"));
  EXPECT_EQ(r.subkeys(ph::kWordAddinsKey), std::vector<std::string>{"Other.Connect"});
  // The second call finds nothing of this add-in to remove.
  EXPECT_FALSE(unregister_addin(r));
}

}  // namespace
}  // namespace quorvane::host
