/*
 * Checks which texts, menus, dialogs and images are found once a language is chosen. Most tests
 * write resource containers into a temporary folder, let LanguageModules::choose pick a primary
 * and a fallback module from it, make that pair current with use_language_modules, and then look
 * resources up by number. The current pair is shared by the whole process, so lookups such as
 * load_string take no module argument and each test must leave the built-in pair behind. The
 * remaining tests turn locale names into language ids and back, read the user's language from the
 * environment, and run select_language.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/resources/container_writer.h"
#include "platform/resources/language.h"
#include "platform/resources/lookup.h"
#include "platform/resources/strings.h"
#include "support/temp_folder.h"

namespace tarvo::platform {
namespace {

using resources::ResourceSet;

// A language file with one text of its own and the Russian program's title id
// translated, written into the folder under its language's name.
void write_language(const test::TempFolder& folder, const std::string& name, std::uint16_t language,
                    std::u16string title) {
    ResourceSet set;
    set.language = language;
    set.strings[2144] = std::move(title);
    // With text 2144 and menu 150 as the sole contents, any other number is a gap in the file,
    // which the fallback tests rely on.
    set.menus[150].items = {resources::MenuItem{u"Import...", 40049}};
    const std::vector<std::uint8_t> bytes = resources::write_container(set);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test reads it.
    std::ofstream(folder.file(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Restores the built-in modules after each test, so no test sees another's.
class Language : public ::testing::Test {
  protected:
    void TearDown() override { use_language_modules(LanguageModules::builtin()); }

    test::TempFolder folder;
};

TEST_F(Language, BuiltInTextsServeBeforeAnyChoice) {
    EXPECT_EQ(load_string(2144), u"ГИС Тарво (Vaza)");
    EXPECT_EQ(load_string(2276), u"Все форматы");
    EXPECT_EQ(load_string(2332), u"Широта/долгота ггг°мм'сс.с\"");
}

// A text found nowhere comes back from load_string as its number in a visible mark, not as an
// empty string. Only find_string tells a missing text from a present one. 65535 is the largest
// 16-bit number.
TEST_F(Language, MissingTextShowsItsNumber) {
    EXPECT_EQ(load_string(7), u"<??7>");
    EXPECT_EQ(load_string(65535), u"<??65535>");
    EXPECT_FALSE(find_string(7).has_value());
}

// 1049 is 0x0419, the language of the file just written. The file is there and readable, yet the
// built-in module is chosen and serves as its own fallback.
TEST_F(Language, RussianIsAlwaysTheProgramItself) {
    write_language(folder, "0419.rll", 0x0419, u"not the program's own");
    const LanguageModules modules = LanguageModules::choose(1049, folder.path().u16string());
    EXPECT_TRUE(modules.primary_is_builtin());
    EXPECT_TRUE(modules.fallback_is_primary());
}

TEST_F(Language, LanguageWithoutItsFileFallsBackToEnglish) {
    write_language(folder, "0409.rll", 0x0409, u"Tarvo GIS (Vaza)");
    use_language_modules(LanguageModules::choose(0x0407, folder.path().u16string()));
    EXPECT_EQ(load_string(2144), u"Tarvo GIS (Vaza)");
    // Reading the menu from primary() shows that the English module takes the first place when
    // German has no file, and is not merely consulted second.
    EXPECT_EQ(language_modules().primary().menus.at(150).items.at(0).text, u"Import...");
}

TEST_F(Language, ItsOwnFileComesFirstAndEnglishFillsTheGaps) {
    write_language(folder, "0409.rll", 0x0409, u"Tarvo GIS (Vaza)");
    ResourceSet german;
    german.language = 0x0407;
    // The three numbers checked below cover each outcome: 2201 is only in the German file, 2144
    // only in the English one, and 2276 in neither, although the built-in texts have it.
    german.strings[2201] = u"Instrumente";
    const auto bytes = resources::write_container(german);
    std::ofstream(folder.file("0407.rll"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    use_language_modules(LanguageModules::choose(0x0407, folder.path().u16string()));
    EXPECT_EQ(load_string(2201), u"Instrumente");
    EXPECT_EQ(load_string(2144), u"Tarvo GIS (Vaza)");
    // Neither file has it, and the program's own texts are no fallback here.
    EXPECT_EQ(load_string(2276), u"<??2276>");
}

TEST_F(Language, TextMissingFromTheEnglishFileStaysMissingInEnglish) {
    write_language(folder, "0409.rll", 0x0409, u"Tarvo GIS (Vaza)");
    use_language_modules(LanguageModules::choose(0x0409, folder.path().u16string()));
    EXPECT_FALSE(language_modules().primary_is_builtin());
    EXPECT_EQ(load_string(2276), u"<??2276>");
}

// Both the language and the fallback: one module, the file read once.
TEST_F(Language, TheEnglishFileIsReadOnceWhenItIsBothModules) {
    write_language(folder, "0409.rll", 0x0409, u"Tarvo GIS (Vaza)");
    // The two rounds reach the same state by different ways: English asked for directly, and
    // English standing in for a language without a file.
    for (const std::uint16_t language : {0x0409, 0x0407}) {  // German has no file here
        const LanguageModules modules =
            LanguageModules::choose(language, folder.path().u16string());
        EXPECT_FALSE(modules.primary_is_builtin()) << language;
        EXPECT_TRUE(modules.fallback_is_primary()) << language;
        // Comparing addresses proves that one object plays both parts. Two separately loaded
        // copies with equal contents would fail here.
        EXPECT_EQ(&modules.primary(), &modules.fallback()) << language;
    }
}

TEST_F(Language, NoLanguageFilesMeansTheProgramsOwnTexts) {
    const LanguageModules modules = LanguageModules::choose(0x0409, folder.path().u16string());
    EXPECT_TRUE(modules.primary_is_builtin());
    EXPECT_TRUE(modules.fallback_is_primary());
}

TEST_F(Language, DamagedLanguageFileIsPassedOver) {
    write_language(folder, "0409.rll", 0x0409, u"Tarvo GIS (Vaza)");
    // The file exists but is no valid container. It counts as absent, so choosing German ends at
    // the English file, and load_language_file answers null for both cases.
    std::ofstream(folder.file("0407.rll"), std::ios::binary) << "TRES garbage";
    use_language_modules(LanguageModules::choose(0x0407, folder.path().u16string()));
    EXPECT_EQ(load_string(2144), u"Tarvo GIS (Vaza)");
    EXPECT_EQ(load_language_file(folder.file16("0407.rll")), nullptr);
    EXPECT_EQ(load_language_file(folder.file16("absent.rll")), nullptr);
}

TEST_F(Language, CopyIsCutToItsBuffer) {
    ResourceSet set;
    // The text is far longer than the copy allows: load_string returns all 2000 characters,
    // load_string_copy the first 1023. Each ж is one UTF-16 unit, so the cut splits no character.
    set.strings[1] = std::u16string(2000, u'ж');
    set.strings[2] = u"short";
    const auto bytes = resources::write_container(set);
    std::ofstream(folder.file("0409.rll"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    use_language_modules(LanguageModules::choose(0x0409, folder.path().u16string()));
    EXPECT_EQ(load_string(1).size(), 2000u);
    EXPECT_EQ(load_string_copy(1), std::u16string(1023, u'ж'));
    EXPECT_EQ(load_string_copy(2), u"short");
    // A missing text gives the same numbered mark through the copying call.
    EXPECT_EQ(load_string_copy(3), u"<??3>");
}

TEST_F(Language, TemplatesAndImagesAreLookedUpWhereTheProgramLooks) {
    write_language(folder, "0409.rll", 0x0409, u"Tarvo GIS (Vaza)");
    ResourceSet german;
    german.language = 0x0407;
    german.strings[2201] = u"Instrumente";
    const auto bytes = resources::write_container(german);
    std::ofstream(folder.file("0407.rll"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    use_language_modules(LanguageModules::choose(0x0407, folder.path().u16string()));

    // Menus and dialogs come from the fallback, English, when German lacks them.
    ASSERT_NE(find_menu_template(150), nullptr);
    EXPECT_EQ(find_menu_template(150)->items.at(0).text, u"Import...");
    // The program itself has menu 100 and dialog 110, but neither language file does. Null here
    // shows that the built-in templates are not searched while an English file is the fallback.
    EXPECT_EQ(find_menu_template(100), nullptr);
    EXPECT_EQ(find_dialog_template(110), nullptr);
    // Images come from the program itself.
    EXPECT_NE(find_bitmap_image(100), nullptr);

    // With the built-in modules back, the dialog that was null a moment ago is found, so the
    // earlier result came from the choice of modules and not from a wrong number.
    use_language_modules(LanguageModules::builtin());
    ASSERT_NE(find_dialog_template(110), nullptr);
    EXPECT_EQ(find_dialog_template(110)->caption, u"Прогресс");
    EXPECT_NE(find_menu_bar_template(100), nullptr);
    EXPECT_EQ(find_icon_image(9999), nullptr);
}

TEST_F(Language, IncompleteTranslationStillHasTheMainMenuBar) {
    ResourceSet partial;
    partial.language = 0x0407;
    partial.strings[2201] = u"Instrumente";
    const auto bytes = resources::write_container(partial);
    std::ofstream(folder.file("0407.rll"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // No English file either: the fallback is the program itself.
    use_language_modules(LanguageModules::choose(0x0407, folder.path().u16string()));
    // The German file holds a single text, so the menu bar and menu must come from the built-in
    // fallback. The texts mix in the same way: 2201 is German, 2200 the program's own Russian.
    ASSERT_NE(find_menu_bar_template(100), nullptr);
    EXPECT_EQ(find_menu_bar_template(100)->menu_id, 100);
    EXPECT_NE(find_menu_template(100), nullptr);
    EXPECT_EQ(load_string(2201), u"Instrumente");
    EXPECT_EQ(load_string(2200), u"Карта");
}

TEST(LocaleLanguage, LocaleNamesGiveLanguageIds) {
    struct Case {
        const char* locale;
        std::uint16_t language;
    };
    // The encoding after the dot, the modifier after @ and the letter case make no difference,
    // while the region can. An id holds the language in its low ten bits and the regional variant
    // above them: 0x0c07 for de_AT is variant 3 of language 7, and 0x0407 is variant 1. Names
    // without a known language give English, 0x0409.
    const Case cases[] = {
        {"ru_RU.UTF-8", 0x0419},
        {"ru", 0x0419},
        {"en_US.UTF-8", 0x0409},
        {"en_GB.UTF-8", 0x0809},
        {"en_gb", 0x0809},
        {"de_DE@euro", 0x0407},
        {"de_AT.UTF-8", 0x0c07},
        {"uk_UA.UTF-8", 0x0422},
        {"pt_BR", 0x0416},
        {"pt_PT", 0x0816},
        {"C", 0x0409},
        {"POSIX", 0x0409},
        {"", 0x0409},
        {"xx_YY", 0x0409},
        {"RU_ru.utf8", 0x0419},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(language_from_locale(c.locale), c.language) << c.locale;
    }
}

// The way back, for Qt's translation files of the language in use.
TEST(LocaleLanguage, LocaleOfALanguageId) {
    struct Case {
        std::uint16_t language;
        const char* locale;
    };
    const Case cases[] = {
        {0x0419, "ru"}, {0x0409, "en"}, {0x0809, "en_GB"}, {0x0416, "pt_BR"}, {0x0001, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locale_of_language(c.language), c.locale) << c.language;
        // The way back restores the id, except for 0x0001, which has no locale of its own here: it
        // becomes "en", and "en" reads as 0x0409.
        EXPECT_EQ(language_from_locale(locale_of_language(c.language)),
                  c.language == 0x0001 ? 0x0409 : c.language);
    }
}

TEST(LocaleLanguage, EnvironmentIsReadInPosixOrder) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    // The variables belong to the whole process, so their state is kept and put back at the end.
    // The flag tells an unset variable from one set to an empty value, which the restored
    // environment must also distinguish.
    Saved saved[] = {{"LC_ALL", {}, false}, {"LC_MESSAGES", {}, false}, {"LANG", {}, false}};
    for (Saved& s : saved) {
        if (const char* v = std::getenv(s.name)) {
            // The value is copied because a later setenv may invalidate the pointer that getenv
            // returned.
            s.value = v;
            s.set = true;
        }
    }
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // An empty LC_ALL counts as unset, so LC_MESSAGES decides, ahead of LANG. Once LC_ALL has a
    // value it wins over both.
    EXPECT_EQ(user_default_language(), 0x0419);
    ::setenv("LC_ALL", "uk_UA.UTF-8", 1);
    EXPECT_EQ(user_default_language(), 0x0422);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    EXPECT_EQ(user_default_language(), 0x0407);
    ::unsetenv("LANG");
    // With none of the three set, the answer is English.
    EXPECT_EQ(user_default_language(), 0x0409);
    for (const Saved& s : saved) {
        if (s.set) {
            ::setenv(s.name, s.value.c_str(), 1);
        } else {
            ::unsetenv(s.name);
        }
    }
}

}  // namespace
}  // namespace tarvo::platform

namespace tarvo::platform {
namespace {

// The only test that runs the start-up choice, which happens once a process.
// The English file lies beside this test program, as it does beside the
// program itself.
TEST(SelectLanguage, TheFirstChoiceHoldsForTheRun) {
    select_language(0x0409);
    EXPECT_EQ(load_string(2144), u"Tarvo GIS (Vaza)");
    EXPECT_EQ(language_modules().primary().language, 0x0409);

    // The second call asks for Russian, which would give the built-in title if it took effect. The
    // English title shows that it changes nothing.
    select_language(1049);
    EXPECT_EQ(load_string(2144), u"Tarvo GIS (Vaza)");
    // This test has no fixture to restore the built-in modules, so it does so itself.
    use_language_modules(LanguageModules::builtin());
}

}  // namespace
}  // namespace tarvo::platform
