-- The translations (language.mdb): for each language code, the English text as the
-- program writes it and the text shown instead. Looked up without regard to case.
-- The pair is not declared unique: the loader reports a doubled English text itself.

PRAGMA user_version = 1;

CREATE TABLE Language (
    Language TEXT COLLATE NOCASE,
    "English Text" TEXT COLLATE NOCASE,
    "Translated Text" TEXT COLLATE NOCASE
);
CREATE INDEX LanguageText ON Language (Language, "English Text");
