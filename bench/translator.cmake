tarnwell_bench(translator SOURCES translator.cpp LIBS Tarnwell.Lang.Translations)
