tarnwell_bench(translations SOURCES translations.cpp LIBS Tarnwell.Lang.Translations)
