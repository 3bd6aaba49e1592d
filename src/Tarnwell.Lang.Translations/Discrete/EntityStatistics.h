#pragma once

// The statistics of entities that equations read: X(Name, Entity, ReadOut, Value, Case) for each,
// with the entity kind (Facility, Storage or Queue), the library read-out of FacilityModule,
// StorageModule or QueueModule, the value type, and the Translation case that carries it.
#define TARNWELL_ENTITY_STATISTICS(X)                                                                           \
    X(FacilityInterrupted, Facility, FacilityModule::IsInterrupted, bool, BooleanTranslation)                  \
    X(FacilityCount, Facility, FacilityModule::Count, std::int32_t, IntTranslation)                            \
    X(FacilityCountStats, Facility, FacilityModule::CountStats, IntTimingStats, IntTimingStatsTranslation)       \
    X(FacilityCaptureCount, Facility, FacilityModule::CaptureCount, std::int32_t, IntTranslation)              \
    X(FacilityUtilisationCount, Facility, FacilityModule::UtilisationCount, std::int32_t, IntTranslation)      \
    X(FacilityUtilisationCountStats, Facility, FacilityModule::UtilisationCountStats, IntTimingStats,           \
      IntTimingStatsTranslation)                                                                                \
    X(FacilityQueueLength, Facility, FacilityModule::QueueCount, std::int32_t, IntTranslation)                 \
    X(FacilityQueueLengthStats, Facility, FacilityModule::QueueCountStats, IntTimingStats,                     \
      IntTimingStatsTranslation)                                                                                \
    X(FacilityTotalWaitTime, Facility, FacilityModule::TotalWaitTime, double, DoubleTranslation)               \
    X(FacilityWaitTime, Facility, FacilityModule::WaitTime, DoubleSamplingStats, DoubleSamplingStatsTranslation) \
    X(FacilityTotalHoldingTime, Facility, FacilityModule::TotalHoldingTime, double, DoubleTranslation)         \
    X(FacilityHoldingTime, Facility, FacilityModule::HoldingTime, DoubleSamplingStats,                         \
      DoubleSamplingStatsTranslation)                                                                           \
    X(StorageContent, Storage, StorageModule::Content, std::int32_t, IntTranslation)                           \
    X(StorageContentStats, Storage, StorageModule::ContentStats, IntTimingStats, IntTimingStatsTranslation)     \
    X(StorageUseCount, Storage, StorageModule::UseCount, std::int32_t, IntTranslation)                         \
    X(StorageUsedContent, Storage, StorageModule::UsedContent, std::int32_t, IntTranslation)                   \
    X(StorageContentUtilisation, Storage, StorageModule::ContentUtilisation, std::int32_t, IntTranslation)     \
    X(StorageContentUtilisationStats, Storage, StorageModule::ContentUtilisationStats, IntTimingStats,         \
      IntTimingStatsTranslation)                                                                                \
    X(StorageQueueLength, Storage, StorageModule::QueueCount, std::int32_t, IntTranslation)                    \
    X(StorageQueueLengthStats, Storage, StorageModule::QueueCountStats, IntTimingStats, IntTimingStatsTranslation) \
    X(StorageTotalWaitTime, Storage, StorageModule::TotalWaitTime, double, DoubleTranslation)                  \
    X(StorageWaitTime, Storage, StorageModule::WaitTime, DoubleSamplingStats, DoubleSamplingStatsTranslation)  \
    X(StorageAverageHoldingTime, Storage, StorageModule::AverageHoldingTime, double, DoubleTranslation)        \
    X(QueueContent, Queue, QueueModule::Content, std::int32_t, IntTranslation)                                 \
    X(QueueContentStats, Queue, QueueModule::ContentStats, IntTimingStats, IntTimingStatsTranslation)           \
    X(QueueEnqueueCount, Queue, QueueModule::EnqueueCount, std::int32_t, IntTranslation)                       \
    X(QueueZeroEntryEnqueueCount, Queue, QueueModule::ZeroEntryEnqueueCount, std::int32_t, IntTranslation)     \
    X(QueueWaitTime, Queue, QueueModule::WaitTime, DoubleSamplingStats, DoubleSamplingStatsTranslation)        \
    X(QueueNonZeroEntryWaitTime, Queue, QueueModule::NonZeroEntryWaitTime, DoubleSamplingStats,               \
      DoubleSamplingStatsTranslation)
