tarnwell_bench(translation_chain SOURCES translation_chain.cpp LIBS Tarnwell.Lang.Translations)
